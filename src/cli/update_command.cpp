// lecdl update: course folders brought in step with their series on the site.

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/core_texts.h"
#include "cli/download_commands.h"
#include "cli/message_pattern.h"
#include "cli/outcome_report.h"
#include "cli/records.h"
#include "cli/terminal_form.h"
#include "cli/translate.h"
#include "engine/download_engine.h"
#include "ops/episode_lanes.h"
#include "ops/folder_update.h"
#include "os/file_io.h"
#include "os/path_text.h"
#include "text/cause_name.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

// What the folders came to, for the summary lines.
struct UpdateTally {
  int folders = 0;
  int fresh = 0;
  int renamed = 0;
  int gone = 0;
  int refetched = 0;
  int otherVideo = 0;
  int complete = 0;
  int failed = 0;

  void Add(const UpdateTally& other) {
    folders += other.folders;
    fresh += other.fresh;
    renamed += other.renamed;
    gone += other.gone;
    refetched += other.refetched;
    otherVideo += other.otherVideo;
    complete += other.complete;
    failed += other.failed;
  }

  std::string Words() const {
    const std::vector<std::pair<int, const char*>> counts = {
        {fresh, TrMark("%s new")},
        {renamed, TrMark("%s renamed")},
        {gone, TrMark("%s gone from the site")},
        {refetched, TrMark("%s fetched again")},
        {otherVideo, TrMark("%s with another video on the site")},
        {complete, TrMark("%s complete")},
        {failed, TrMark("%s failed")}};
    std::string words;
    for (const auto& [n, pattern] : counts) {
      if (n == 0) continue;
      words += (words.empty() ? "" : Tr(", ")) + TrFill(pattern, {std::to_string(n)});
    }
    return words.empty() ? Tr("nothing to do") : words;
  }
};

UpdateTally TallyOf(const FolderPlan& plan, const RunOutcome& outcome) {
  UpdateTally tally;
  tally.folders = 1;
  tally.fresh = plan.Count(UpdateAction::New);
  tally.renamed = plan.Count(UpdateAction::Renamed);
  tally.gone = plan.Count(UpdateAction::Gone);
  tally.refetched = plan.Count(UpdateAction::Missing);
  tally.otherVideo = plan.Count(UpdateAction::OtherVideo);
  tally.complete = plan.Count(UpdateAction::Complete);
  tally.failed = outcome.Count(ItemState::Failed) + (outcome.failure && outcome.end != RunEnd::Cancelled ? 1 : 0);
  return tally;
}

const char* ActionName(UpdateAction action) {
  switch (action) {
    case UpdateAction::Complete: return "complete";
    case UpdateAction::New: return "new";
    case UpdateAction::Renamed: return "renamed";
    case UpdateAction::Missing: return "missing";
    case UpdateAction::Gone: return "gone";
    case UpdateAction::OtherVideo: return "other_video";
  }
  return "";
}

// The line a step is told by, before anything is done; "" for steps the rows tell of.
std::string StepLine(const UpdateStep& step, bool dryRun) {
  switch (step.action) {
    case UpdateAction::Renamed: return TrFill("renamed: %s → %s", {step.from, step.name});
    case UpdateAction::Gone:
      if (!step.from.empty()) return TrFill("gone from the site: %s (kept, renamed to %s)", {step.from, step.name});
      return TrFill("gone from the site: %s (kept)", {step.name});
    case UpdateAction::OtherVideo: return TrFill("the site has another video for: %s (kept)", {step.name});
    case UpdateAction::Missing: return TrFill("missing, fetched again: %s", {step.name});
    case UpdateAction::New: return dryRun ? TrFill("new: %s", {step.name}) : std::string();
    case UpdateAction::Complete: return {};
  }
  return {};
}

// One JSON line per step once the folder is done: what was planned, and what became of it.
void WriteStepRecords(std::ostream& out, const FolderPlan& plan, const RunOutcome& outcome, bool dryRun) {
  size_t fetched = 0;
  for (const UpdateStep& step : plan.steps) {
    std::string state = dryRun ? "planned" : step.action == UpdateAction::Complete ? "complete" : "kept";
    Cause cause;
    if (!dryRun && step.action == UpdateAction::Renamed) state = outcome.failure ? "failed" : "renamed";
    if (!dryRun && (step.action == UpdateAction::New || step.action == UpdateAction::Missing)) {
      if (fetched < outcome.items.size()) {
        const ItemOutcome& item = outcome.items[fetched];
        state = item.state == ItemState::Failed ? "failed" : item.state == ItemState::AlreadyComplete ? "complete" : "saved";
        cause = item.cause;
      } else {
        state = outcome.end == RunEnd::Cancelled ? "cancelled" : "failed";
        cause = outcome.failure;
      }
      ++fetched;
    }
    const bool moved = !step.from.empty() && (step.action == UpdateAction::Renamed || step.action == UpdateAction::Gone);
    const auto literal = [](std::string name, std::string value) { return RecordField{std::move(name), std::move(value), true}; };
    const auto text = [](std::string name, std::string value) { return RecordField{std::move(name), std::move(value)}; };
    std::vector<RecordField> fields = {text("folder", PathUtf8(plan.folder)),
                                       text("series", plan.seriesId),
                                       literal("index", std::to_string(step.position)),
                                       text("title", GbkToUtf8(step.title)),
                                       text("path", PathUtf8(plan.folder / Utf8Path(step.name))),
                                       moved ? text("from", PathUtf8(plan.folder / Utf8Path(step.from)))
                                             : literal("from", "null"),
                                       text("action", ActionName(step.action)),
                                       text("state", state)};
    fields.push_back(cause ? text("cause", CauseCodeName(cause.code)) : literal("cause", "null"));
    out << RecordLine(fields, true);
  }
}

// The folders to update: those given, else the two saved save folders. Empty, with the message
// on `err`, when there is none or one given is no folder.
std::vector<std::filesystem::path> FoldersToUpdate(const CommandContext& context,
                                                   const std::vector<std::string>& directories) {
  std::vector<std::filesystem::path> folders;
  if (directories.empty()) {
    for (const std::string& saved : {context.episodeDirectory, context.seriesDirectory}) {
      if (saved.empty()) continue;
      const std::filesystem::path folder = TextPath(saved);
      if (IsFolder(folder) && std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    if (folders.empty()) {
      context.err << Tr("No save folder to update: name one (lecdl update DIR), or store one with: lecdl config set LJ DIR")
                  << '\n';
    }
    return folders;
  }
  for (const std::string& directory : directories) {
    const std::filesystem::path folder = Utf8Path(directory);
    if (!IsFolder(folder)) {
      context.err << TrFill("lecdl: not a folder: %s", {directory}) << '\n';
      return {};
    }
    folders.push_back(folder);
  }
  return folders;
}

}  // namespace

int UpdateCommand(const CommandContext& context, const std::vector<std::string>& directories, bool recheck, bool json) {
  if (!ConnectionsInBound(context)) return kExitBadInput;
  const std::vector<std::filesystem::path> roots = FoldersToUpdate(context, directories);
  if (roots.empty()) return kExitBadInput;
  const bool dryRun = context.download.dryRun;
  TerminalForm form(context.err, DisplayOf(context), context.cancel);
  if (LanesFor(context.download) > 1) form.ShowRunAsWhole();
  DownloadEngine engine;
  UpdateOptions options;
  options.numberFiles = context.download.numberFiles;
  options.recheck = recheck;
  UpdateTally total;
  bool cancelled = false;
  for (const std::filesystem::path& root : roots) {
    const std::vector<std::filesystem::path> folders = CourseFoldersIn(root);
    if (folders.empty() && !context.quiet) form.Say(TrFill("no course folder of lecdl's in %s", {PathUtf8(root)}) + "\n");
    for (const std::filesystem::path& folder : folders) {
      const std::string name = PathUtf8(folder.filename());
      const FolderPlan plan = PlanFolderUpdate(folder, context.hosts, options, context.cancel);
      if (plan.failure.code == CauseCode::Cancelled || (context.cancel != nullptr && context.cancel->Cancelled())) {
        cancelled = true;
        break;
      }
      if (!context.quiet) {
        std::string lines;
        for (const UpdateStep& step : plan.steps) {
          if (const std::string line = StepLine(step, dryRun); !line.empty()) lines += TrFill("%s: %s", {name, line}) + "\n";
        }
        form.Say(lines);
      }
      RunOutcome outcome;
      if (plan.failure) {
        outcome.failure = plan.failure;
      } else if (!dryRun) {
        outcome = ApplyFolderUpdate(form, engine, context.download, plan);
      } else {
        // A dry run ends as the run would: a new episode the site names no video for fails.
        for (const UpdateStep& step : plan.steps) {
          if (step.action == UpdateAction::New && (step.problem || step.url.empty())) {
            outcome.Add(step.position, step.title, ItemState::Failed,
                        step.problem ? step.problem : Cause(CauseCode::NoVideoAddress));
          }
        }
      }
      if (json) WriteStepRecords(context.out, plan, outcome, dryRun);
      const std::string problems = OutcomeProblems(outcome, context.quiet);
      if (!problems.empty()) {
        std::string prefixed;
        for (size_t start = 0; start < problems.size();) {
          const size_t end = problems.find('\n', start);
          prefixed += TrFill("%s: %s", {name, problems.substr(start, end - start)}) + "\n";
          start = end == std::string::npos ? problems.size() : end + 1;
        }
        form.Say(prefixed);
      }
      const UpdateTally tally = TallyOf(plan, outcome);
      total.Add(tally);
      if (outcome.end == RunEnd::Cancelled) {
        cancelled = true;
        break;
      }
      form.Say(TrFill("%s: %s", {name, tally.Words()}) + (dryRun ? Tr("; nothing changed (dry run)") : "") + "\n");
    }
    if (cancelled) break;
  }
  if (cancelled) {
    form.Say(ResumeHint() + "\n");
    return kExitInterrupted;
  }
  if (total.folders > 1) form.Say(TrFill("total, %s folders: %s", {std::to_string(total.folders), total.Words()}) + "\n");
  context.out.flush();
  return total.failed > 0 ? kExitIncomplete : kExitOk;
}

}  // namespace lecdl
