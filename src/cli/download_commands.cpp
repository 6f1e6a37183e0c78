#include "cli/download_commands.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "app/connections.h"
#include "app/settings_table.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/core_texts.h"
#include "cli/message_pattern.h"
#include "cli/terminal_form.h"
#include "cli/translate.h"
#include "ops/batch_download.h"
#include "engine/download_engine.h"
#include "ops/episode_lanes.h"
#include "ops/episode_task.h"
#include "ops/list_export.h"
#include "ops/runner.h"
#include "ops/search.h"
#include "ops/series_reader.h"
#include "os/file_io.h"
#include "os/path_text.h"
#include "site/site_pages.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

// Reads the series into the form, as "获取地址" does. Refused (with the message) for an address
// that is not a series address.
RunOutcome ReadSeriesInto(TerminalForm& form, const CommandContext& context, const std::string& url,
                          const std::optional<RangeOption>& range, const std::vector<int>& only = {}) {
  const std::string address = SeriesAddressArgument(url, context.hosts);
  if (!IsSeriesAddress(address, context.hosts)) {
    form.Say(NotASeriesAddressText(context.hosts) + "\n");
    return RunOutcome::Ended(RunEnd::Refused);
  }
  form.SetText(TextBox::SeriesAddress, address);
  if (range) {
    form.Tick(CheckBox::RangeOption, true);
    form.SetText(TextBox::RangeFirst, range->first);
    form.SetText(TextBox::RangeLast, range->last);
  }
  return ReadSeries(form, context.hosts, kDefaultFetchJobs, only);
}

// The save folder as a text of the form: -o as given, else the saved one, checked before anything
// is read: it is a folder, or can be made as one (as `wget -P` does) where files can be written.
// It is not made yet (MakeSaveFolder does that), so a command refused after the check leaves
// nothing behind. Otherwise the cause is on `err`.
// `key`: the setting the saved folder comes from, which the message without one names.
std::optional<std::string> CheckedSaveFolder(const CommandContext& context, const std::string& option,
                                             const std::string& savedGbk, const char* key) {
  const std::string text = option.empty() ? savedGbk : PathText(option);
  if (text.empty()) {
    context.err << Tr("Choose the folder to save into first") << ' '
                << TrFill("(-o DIR, or store one with: lecdl config set %s DIR)", {key}) << '\n';
    return std::nullopt;
  }
  const std::filesystem::path folder = TextPath(text);
  // The folder itself, or the nearest folder above it that exists, which is where it would be made.
  // Looked at through os, which takes paths of any length on Windows too.
  std::filesystem::path existing = folder;
  while (WhatIsAt(existing) == NameHolds::Nothing && existing.has_relative_path()) {
    existing = existing.parent_path();
    if (existing.empty()) existing = ".";
  }
  if (!IsFolder(existing)) {
    const std::string cause = existing == folder ? Tr("it is not a folder") : CauseText("Not a directory");
    context.err << TrFill("cannot make the folder %s: %s", {PathUtf8(folder), cause}) << '\n';
    return std::nullopt;
  }
  if (const std::string problem = FolderWriteProblem(existing); !problem.empty()) {
    context.err << TrFill("cannot write into %s: %s", {PathUtf8(existing), CauseText(problem)}) << '\n';
    return std::nullopt;
  }
  return text;
}

// Makes the checked save folder when missing; false, with the cause on `err`, when it cannot be.
bool MakeSaveFolder(const CommandContext& context, const std::string& text) {
  const std::filesystem::path folder = TextPath(text);
  std::string why;
  if (!MakeFolders(folder, why)) {
    const std::string cause = CauseText(why);
    context.err << TrFill("cannot make the folder %s: %s", {PathUtf8(folder), cause}) << '\n';
    return false;
  }
  return true;
}

// The report and the exit status. `folder`: where the files went (GBK text), "" for a command that
// writes no episode files; `doneWords`: the summary's words for the rows done, if not "%s done".
int Finish(TerminalForm& form, const RunOutcome& outcome, const CommandContext& context,
           const std::string& folder = {}, const char* doneWords = nullptr) {
  const bool files = !folder.empty();
  form.Say(OutcomeReport(outcome, {files, files ? PathUtf8(TextPath(folder)) : std::string(), context.quiet, doneWords}));
  return ExitStatus(outcome);
}

// The summary's words for the episodes handled: a dry run saved none.
const char* DoneWords(const CommandContext& context) {
  return context.download.dryRun ? TrMark("%s to save") : nullptr;
}

// A series id as given, or the id of a series address; nullopt for anything else.
std::optional<std::string> SeriesIdFrom(const std::string& argument, const Hosts& hosts) {
  const auto allDigits = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  };
  if (allDigits(argument)) return argument;
  if (!IsSeriesAddress(argument, hosts)) return std::nullopt;
  const std::string id = SeriesIdOf(argument);
  if (!allDigits(id)) return std::nullopt;
  return id;
}

}  // namespace

bool ConnectionsInBound(const CommandContext& context) {
  const DownloadSettings& download = context.download;
  const int inAll = download.parallel * download.task.connections;
  if (inAll <= kMaxConnectionsInAll) return true;
  context.err << TrFill("lecdl: %s episodes at once with %s connections each make %s connections; at most %s in all "
                        "(lower --parallel or --connections)",
                        {std::to_string(download.parallel), std::to_string(download.task.connections),
                         std::to_string(inAll), std::to_string(kMaxConnectionsInAll)})
              << '\n';
  return false;
}

int DownloadCommand(const CommandContext& context, const std::string& url, const std::optional<RangeOption>& range,
                    const std::vector<int>& only, const std::string& directory, bool json) {
  // The arguments are checked before the save folder is made: a refusal leaves nothing behind.
  if (!ConnectionsInBound(context)) return kExitBadInput;
  if (!IsSeriesAddress(SeriesAddressArgument(url, context.hosts), context.hosts)) {
    context.err << NotASeriesAddressText(context.hosts) << '\n';
    return kExitBadInput;
  }
  const auto saveDirectory = CheckedSaveFolder(context, directory, context.episodeDirectory, kEpisodeDirectoryKey.key);
  if (!saveDirectory) return kExitBadInput;
  const bool dryRun = context.download.dryRun;
  TerminalForm form(context.err, DisplayOf(context), context.cancel);
  if (json) form.WriteRecordsTo(context.out);
  if (dryRun) form.PlanOnly(context.out, json);
  // --only names positions in the series, as `list` prints them: only those are read.
  const RunOutcome read = ReadSeriesInto(form, context, url, range, only);
  if (read.end == RunEnd::Refused && !only.empty() && !read.items.empty()) {
    form.Say(TrFill("--only: no episode at position %s on the series page", {std::to_string(read.items.front().position)}) +
             "\n");
    return kExitBadInput;
  }
  // A series that could not be read at all has no rows: nothing to download.
  if (read.end != RunEnd::Finished || (read.failure && read.items.empty())) {
    return Finish(form, read, context, *saveDirectory);
  }
  if (!dryRun && !MakeSaveFolder(context, *saveDirectory)) return kExitBadInput;
  form.SetText(TextBox::EpisodeDirectory, *saveDirectory);
  if (LanesFor(context.download) > 1) form.ShowRunAsWhole();
  DownloadEngine engine;
  RunOutcome outcome = DownloadAll(form, engine, context.download);
  // The rows' own causes (an episode without a video address) come with the downloads; the read's
  // part is what fell short of the series as a whole.
  if (!outcome.failure) outcome.failure = read.failure;
  // The course folder the run opened at its end; the save folder when it ended before.
  const std::string folder = form.openedFolders.empty() ? *saveDirectory : form.openedFolders.back();
  return Finish(form, outcome, context, folder.substr(0, folder.find_last_not_of('/') + 1), DoneWords(context));
}

int BatchCommand(const CommandContext& context, const std::vector<std::string>& series, const std::string& directory,
                 bool json) {
  if (!ConnectionsInBound(context)) return kExitBadInput;
  std::vector<std::string> ids;
  for (const std::string& argument : series) {
    const auto id = SeriesIdFrom(argument, context.hosts);
    if (!id) {
      context.err << TrFill("not a series id or series address: %s", {argument}) << '\n';
      return kExitBadInput;
    }
    ids.push_back(*id);
  }
  const auto saveDirectory = CheckedSaveFolder(context, directory, context.seriesDirectory, kSeriesDirectoryKey.key);
  const bool dryRun = context.download.dryRun;
  if (!saveDirectory || (!dryRun && !MakeSaveFolder(context, *saveDirectory))) return kExitBadInput;
  TerminalForm form(context.err, DisplayOf(context), context.cancel);
  form.SetText(TextBox::SeriesDirectory, *saveDirectory);
  if (json) form.WriteRecordsTo(context.out);
  if (dryRun) form.PlanOnly(context.out, json);
  for (const std::string& id : ids) {
    // A row as the search would give it; with no course name, the details file takes the
    // course title of the series page.
    const int row = form.AppendRow(ListControl::SearchResults);
    form.SetCell(ListControl::SearchResults, row, kSeriesIdColumn, id);
    form.CheckRow(ListControl::SearchResults, row, true);
  }
  if (LanesFor(context.download) > 1) form.ShowRunAsWhole();
  DownloadEngine engine;
  return Finish(form, BatchDownload(form, engine, context.hosts, context.download), context, *saveDirectory,
                DoneWords(context));
}

int ExportCommand(const CommandContext& context, const std::string& url, bool addresses, const std::string& file,
                  const std::optional<RangeOption>& range, ListFileForm shape) {
  TerminalForm form(context.err, DisplayOf(context), context.cancel);
  const RunOutcome read = ReadSeriesInto(form, context, url, range);
  // Only a series read fine may give an empty list.
  if (read.end != RunEnd::Finished || (read.failure && read.items.empty())) return Finish(form, read, context);
  RunOutcome outcome;
  if (file == "-") {
    // The same bytes the file would get; a write that fails is named by the run's end.
    context.out << ShapeListText(addresses ? AddressListText(form) : TitleListText(form), shape);
    context.out.flush();
    if (context.out) form.Events().Tell({NoticeKind::ExportFinished, {}, {}, 0});
  } else {
    form.saveFileAnswer = file;
    outcome = addresses ? ExportAddresses(form, shape) : ExportList(form, shape);
  }
  outcome.items = read.items;  // the rows written, and those whose address is unknown
  if (!outcome.failure) outcome.failure = read.failure;
  return Finish(form, outcome, context, {}, outcome.failure && outcome.failure.code == CauseCode::CannotWrite
                                               ? nullptr
                                               : TrMark("%s written"));
}

}  // namespace lecdl
