#include "ops/folder_update.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "net/fetch.h"
#include "ops/episode_lanes.h"
#include "ops/episode_save.h"
#include "ops/folder_record.h"
#include "ops/page_episodes.h"
#include "ops/safe_name.h"
#include "os/file_io.h"
#include "os/path_text.h"
#include "site/site_pages.h"
#include "text/letter_case.h"

namespace lecdl {

namespace {

constexpr const char* kVideoExtension = ".flv";

// Enough for any real folder; past that a name is not searched further.
constexpr int kMostCopyNumbers = 999;

std::string VideoFileName(const std::string& gbkBaseName) { return PathUtf8(TextPath(gbkBaseName)) + kVideoExtension; }

bool IsAt(const std::filesystem::path& folder, const std::string& name) {
  return WhatIsAt(folder / Utf8Path(name)) != NameHolds::Nothing;
}

// "07 第7讲.flv" without its position: "第7讲.flv"; a name without one as it is.
std::string WithoutPosition(const std::string& name) {
  size_t digits = 0;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])) != 0) ++digits;
  if (digits == 0 || digits + 1 >= name.size() || name[digits] != ' ') return name;
  return name.substr(digits + 1);
}

// Whether the series' files were saved with their positions in front by a version that kept no
// mark of it: every one starts with a number of the same width and a space.
bool LooksNumbered(const std::vector<RecordedFile>& files, const std::string& seriesId) {
  size_t width = 0;
  int seen = 0;
  for (const RecordedFile& file : files) {
    if (file.series != seriesId || !NamesAVideo(file.url)) continue;
    size_t digits = 0;
    while (digits < file.name.size() && std::isdigit(static_cast<unsigned char>(file.name[digits])) != 0) ++digits;
    if (digits == 0 || digits >= file.name.size() || file.name[digits] != ' ') return false;
    if (seen++ > 0 && digits != width) return false;
    width = digits;
  }
  return seen > 0;
}

// "name (n).flv" for "name.flv".
std::string CopyNumberedFile(const std::string& name, int n) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return CopyNumbered(name, n);
  return CopyNumbered(name.substr(0, dot), n) + name.substr(dot);
}

// Names compared as a volume that ignores letter case sees them.
class NameSet {
 public:
  void Add(const std::string& name) { names_.insert(FoldedCase(name)); }
  bool Has(const std::string& name) const { return names_.count(FoldedCase(name)) != 0; }

 private:
  std::set<std::u16string> names_;
};

// Where one listed episode stands against the record.
struct Listed {
  const PageEpisode* episode = nullptr;
  std::string playId;
  int entry = -1;        // its record entry; -1 when new
  std::string url;       // from its address page, when read
  bool addressRead = false;
  Cause problem;         // why its address page gave no video
  std::string wanted;    // the name the usual rules give it
};

struct Resolved {
  FetchedPage page;
  std::string videoAddress;
};

}  // namespace

int FolderPlan::Count(UpdateAction action) const {
  return static_cast<int>(std::count_if(steps.begin(), steps.end(), [&](const UpdateStep& s) { return s.action == action; }));
}

std::vector<std::filesystem::path> CourseFoldersIn(const std::filesystem::path& directory) {
  const auto namesASeries = [](const std::filesystem::path& folder) {
    const std::optional<FolderRecord> record = ReadFolderRecord(folder);
    return record && !record->series.empty();
  };
  if (namesASeries(directory)) return {directory};
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (WhatIsAt(it->path()) == NameHolds::PlainFolder && namesASeries(it->path())) folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

FolderPlan PlanFolderUpdate(const std::filesystem::path& folder, const Hosts& hosts, const UpdateOptions& options,
                            const CancelToken* cancel) {
  FolderPlan plan;
  plan.folder = folder;
  std::optional<FolderRecord> record = ReadFolderRecord(folder);
  if (!record) {
    plan.failure = Cause(CauseCode::RecordUnreadable, {PathUtf8(folder / kFolderRecordName)});
    return plan;
  }
  ResolveRenaming(folder, *record);  // as the run will find it
  plan.seriesId = record->series;
  plan.numbered = options.numberFiles || record->numbered || LooksNumbered(record->files, plan.seriesId);
  const FetchedPage page = FetchPage(SeriesAddressOf(plan.seriesId, hosts.site), nullptr, cancel);
  if (page.end == FetchEnd::Cancelled || IsCancelled(cancel)) {
    plan.failure = CauseCode::Cancelled;
    return plan;
  }
  // Only a whole series page says which episodes are gone: a part of one is no answer.
  if (page.end != FetchEnd::Complete || !IsSeriesPage(page.text)) {
    const Cause cause = page.end == FetchEnd::Failed   ? page.cause
                        : page.end == FetchEnd::CutShort ? Cause(CauseCode::SeriesPagePartial, {}, page.cause)
                                                         : Cause(CauseCode::NoSeriesPage);
    plan.failure = Cause(CauseCode::SeriesPageUnread, {}, cause);
    return plan;
  }
  plan.courseTitle = CourseTitleOf(page.text);
  const PageEpisodes episodes = EpisodesOfPage(page.text, plan.seriesId);

  // The record's own videos of this series, by play id.
  std::vector<RecordedFile>& files = record->files;
  std::map<std::string, int> byPlayId;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].series == plan.seriesId && NamesAVideo(files[i].url) && !files[i].playId.empty()) {
      byPlayId.emplace(files[i].playId, static_cast<int>(i));
    }
  }
  std::vector<Listed> listed;
  for (const PageEpisode& episode : episodes.episodes) {
    Listed item;
    item.episode = &episode;
    item.playId = PlayIdOf(episode.link);
    if (const auto known = byPlayId.find(item.playId); known != byPlayId.end()) item.entry = known->second;
    const std::string base =
        plan.numbered ? NumberedName(episode.position, episodes.linkCount, episode.fileName) : episode.fileName;
    item.wanted = VideoFileName(base);
    listed.push_back(std::move(item));
  }

  // The address pages of the episodes not known by play id (all of them on a recheck).
  LinkSteps<size_t, Resolved> steps;
  steps.choose = [&](int i) -> std::optional<size_t> {
    const size_t at = static_cast<size_t>(i - 1);
    if (listed[at].entry >= 0 && !options.recheck) return std::nullopt;
    return at;
  };
  steps.fetch = [&](FetchSession& session, const size_t& at) {
    Resolved resolved;
    resolved.page = FetchPage(AddressPageOf(listed[at].playId, hosts.site), &session);
    resolved.videoAddress = VideoAddressOf(resolved.page.text, hosts.video);
    return resolved;
  };
  steps.use = [&](int, const size_t& at, Resolved& resolved) {
    Listed& item = listed[at];
    item.addressRead = true;
    if (resolved.page.end == FetchEnd::Failed) {
      item.problem = Cause(CauseCode::AddressPageUnread, {}, resolved.page.cause);
    } else if (!NamesAVideo(resolved.videoAddress) || resolved.videoAddress == "http://" + hosts.video + "/") {
      item.problem = CauseCode::NoVideoAddress;
    } else {
      item.url = resolved.videoAddress;
    }
    return true;
  };
  if (!FetchInPageOrder(static_cast<int>(listed.size()), options.jobs, steps, cancel) || IsCancelled(cancel)) {
    plan.failure = CauseCode::Cancelled;
    return plan;
  }
  // Files recorded before play ids were kept: known by their video address.
  std::vector<bool> taken(files.size(), false);
  for (const Listed& item : listed) {
    if (item.entry >= 0) taken[static_cast<size_t>(item.entry)] = true;
  }
  for (Listed& item : listed) {
    if (item.entry >= 0 || item.url.empty()) continue;
    for (size_t i = 0; i < files.size(); ++i) {
      if (!taken[i] && files[i].series == plan.seriesId && files[i].url == item.url) {
        item.entry = static_cast<int>(i);
        taken[i] = true;
        break;
      }
    }
  }

  // Which names stand where now, and which stay: a listed episode's file moves to its wanted name
  // unless a file that is not ours holds that name (then it takes "name (2)", ...); a kept file
  // (gone from the site, or with another video now) moves only when a listed episode needs its
  // name, and loses its position then.
  NameSet wantedNames;
  for (const Listed& item : listed) wantedNames.Add(item.wanted);
  NameSet ourNames;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].series == plan.seriesId && NamesAVideo(files[i].url)) ourNames.Add(files[i].name);
  }
  const auto present = [&](const RecordedFile& file) { return WhatIsAt(folder / Utf8Path(file.name)) == NameHolds::PlainFile; };
  const auto complete = [&](const RecordedFile& file) {
    return file.size >= 0 && FileSize(folder / Utf8Path(file.name)) == file.size;
  };
  NameSet finalNames;
  std::vector<UpdateStep> keptSteps;
  for (Listed& item : listed) {
    UpdateStep step;
    step.position = item.episode->position;
    step.title = item.episode->title;
    step.playId = item.playId;
    if (item.entry < 0) {
      step.action = UpdateAction::New;
      step.url = item.url;
      step.problem = item.problem;
    } else {
      const RecordedFile& file = files[static_cast<size_t>(item.entry)];
      step.url = file.url;
      step.from = file.name;
      if (options.recheck && item.addressRead && !item.url.empty() && item.url != file.url) {
        step.action = UpdateAction::OtherVideo;
      } else if (!present(file)) {
        step.action = file.size >= 0 ? UpdateAction::Missing : UpdateAction::New;
      } else if (!complete(file)) {
        step.action = UpdateAction::New;  // a part of it is there: it resumes under its name
        step.name = file.name;
      } else {
        step.action = UpdateAction::Complete;
      }
    }
    if (step.action == UpdateAction::OtherVideo) {
      step.name = step.from;
      step.from.clear();
      keptSteps.push_back(std::move(step));
      continue;
    }
    if (step.name.empty()) {
      // The wanted name, unless a file that is not ours has it.
      for (int n = 1; n <= kMostCopyNumbers; ++n) {
        const std::string name = CopyNumberedFile(item.wanted, n);
        const bool own = FoldedCase(name) == FoldedCase(step.from);
        if (n > 1 && wantedNames.Has(name)) continue;
        if (own || !IsAt(folder, name) || ourNames.Has(name)) {
          step.name = name;
          break;
        }
      }
      if (step.name.empty()) step.name = step.from.empty() ? item.wanted : step.from;
    }
    finalNames.Add(step.name);
    if (step.action == UpdateAction::Complete && step.name != step.from) step.action = UpdateAction::Renamed;
    if (step.action != UpdateAction::Renamed) step.from = step.action == UpdateAction::Missing ? step.from : std::string();
    plan.steps.push_back(std::move(step));
  }
  // The series' files no listed episode has: gone from the site, kept.
  for (size_t i = 0; i < files.size(); ++i) {
    if (taken[i] || files[i].series != plan.seriesId || !NamesAVideo(files[i].url)) continue;
    UpdateStep step;
    step.action = UpdateAction::Gone;
    step.name = files[i].name;
    step.url = files[i].url;
    step.playId = files[i].playId;
    keptSteps.push_back(std::move(step));
  }
  for (UpdateStep& step : keptSteps) {
    if (!finalNames.Has(step.name) || !IsAt(folder, step.name)) {
      finalNames.Add(step.name);
      continue;
    }
    const std::string bare = WithoutPosition(step.name);
    for (int n = 1; n <= kMostCopyNumbers; ++n) {
      const std::string name = CopyNumberedFile(bare, n);
      if (!finalNames.Has(name) && !IsAt(folder, name)) {
        step.from = step.name;
        step.name = name;
        break;
      }
    }
    finalNames.Add(step.name);
  }
  for (UpdateStep& step : keptSteps) plan.steps.push_back(std::move(step));

  // The renames of files that are there; a missing file's entry only takes its new name.
  std::vector<Rename> wanted;
  for (const UpdateStep& step : plan.steps) {
    if (!step.from.empty() && step.action != UpdateAction::Missing && step.from != step.name) {
      wanted.push_back({step.from, step.name});
    }
  }
  int temporaries = 0;
  plan.renames = OrderRenames(wanted, [&] {
    for (;;) {
      const std::string name = ".lecdl-renaming-" + std::to_string(++temporaries) + kVideoExtension;
      if (!IsAt(folder, name) && !finalNames.Has(name) && !ourNames.Has(name)) return name;
    }
  });
  return plan;
}

namespace {

// The record's changes of one update, made under the folder's lock.
class RecordRenames {
 public:
  RecordRenames(const FolderPlan& plan, const CancelToken* cancel) : plan_(plan), lock_(plan.folder, cancel) {}

  // Reads the record, finishes a rename a killed run left, and records what the plan learnt
  // (play ids, the numbered mark). False with `error`.
  bool Begin(Cause& error) {
    if (!lock_.Held()) {
      error = lock_.Why();
      return false;
    }
    RemoveLeftRecordTemporaries(plan_.folder);
    record_ = ReadFolderRecord(plan_.folder);
    if (!record_) {
      error = Cause(CauseCode::RecordUnreadable, {PathUtf8(plan_.folder / kFolderRecordName)});
      return false;
    }
    ResolveRenaming(plan_.folder, *record_);
    record_->numbered = plan_.numbered;
    for (const UpdateStep& step : plan_.steps) {
      if (step.url.empty() || step.action == UpdateAction::New || step.action == UpdateAction::Gone) continue;
      RecordedFile* file = record_->FileOf(plan_.seriesId, step.url);
      if (file == nullptr) continue;
      if (!step.playId.empty()) file->playId = step.playId;
    }
    return WriteFolderRecord(plan_.folder, *record_, error);
  }

  // One rename: in the record first, then on the disk, then its outcome in the record. False
  // with `error` when it could not be made (the file keeps its name).
  bool Rename(const lecdl::Rename& rename, Cause& error) {
    RecordedFile* file = record_->FileNamed(rename.from);
    if (file == nullptr) {
      error = Cause(CauseCode::RecordUnreadable, {PathUtf8(plan_.folder / kFolderRecordName)});
      return false;
    }
    record_->renaming = rename;
    if (!WriteFolderRecord(plan_.folder, *record_, error)) return false;
    const WriteResult moved =
        MoveWithoutReplacing(plan_.folder / Utf8Path(rename.from), plan_.folder / Utf8Path(rename.to));
    record_->renaming.reset();
    if (!moved) {
      error = Cause(CauseCode::CannotRename, {rename.from, rename.to}, SystemCause(moved.cause));
      WriteFolderRecord(plan_.folder, *record_, error);
      return false;
    }
    file->name = rename.to;
    return true;
  }

  // Once the files have their names: a missing file's entry takes the name it is fetched again
  // under, where that name is free now. Then the record is written.
  bool End(Cause& error) {
    for (const UpdateStep& step : plan_.steps) {
      if (step.action != UpdateAction::Missing) continue;
      RecordedFile* file = record_->FileOf(plan_.seriesId, step.url);
      if (file != nullptr && !IsAt(plan_.folder, step.name) && record_->FileNamed(step.name) == nullptr) {
        file->name = step.name;
      }
    }
    return WriteFolderRecord(plan_.folder, *record_, error);
  }

 private:
  const FolderPlan& plan_;
  FolderLock lock_;
  std::optional<FolderRecord> record_;
};

// The renames of the plan; false when they stopped (the cause in the outcome).
bool MakeRenames(const FolderPlan& plan, FormPort& form, RunOutcome& outcome) {
  Cause error;
  RecordRenames record(plan, &form.RunCancel());
  if (!record.Begin(error)) {
    outcome.failure = error;
    return false;
  }
  for (const Rename& rename : plan.renames) {
    // A rename is whole before a cancel is seen: the record always says where each file is.
    if (form.RunCancel().Cancelled()) {
      record.End(error);
      outcome.end = RunEnd::Cancelled;
      return false;
    }
    if (!record.Rename(rename, error)) {
      outcome.failure = error;
      record.End(error);
      return false;
    }
  }
  if (!record.End(error)) {
    outcome.failure = error;
    return false;
  }
  return true;
}

}  // namespace

RunOutcome ApplyFolderUpdate(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings,
                             const FolderPlan& plan) {
  RunOutcome outcome;
  outcome.subject = plan.seriesId;
  if (plan.failure) {
    outcome.failure = plan.failure;
    if (plan.failure.code == CauseCode::Cancelled) outcome.end = RunEnd::Cancelled;
    return outcome;
  }
  if (!MakeRenames(plan, form, outcome)) return outcome;

  struct Slot {
    ItemOutcome item;
    bool ended = false;
  };
  std::vector<const UpdateStep*> fetches;
  for (const UpdateStep& step : plan.steps) {
    if (step.action == UpdateAction::New || step.action == UpdateAction::Missing) fetches.push_back(&step);
  }
  std::deque<Slot> slots;
  const int count = static_cast<int>(fetches.size());
  {
    EpisodeLanes lanes(form, engine, LanesFor(settings));
    OperationEvents& events = lanes.Events();
    for (int i = 0; i < count && lanes.WaitForLane(); ++i) {
      const UpdateStep& step = *fetches[static_cast<size_t>(i)];
      Slot& slot = slots.emplace_back();
      slot.item = {step.position, step.title, ItemState::Done, {}, {}};
      RowEvent event;
      event.position = step.position;
      event.index = i + 1;
      event.count = count;
      event.title = step.title;
      event.seriesId = plan.seriesId;
      event.address = step.url;
      event.phase = RowPhase::Resolving;
      events.Row(event);
      if (step.problem || step.url.empty()) {
        slot.item.state = ItemState::Failed;
        slot.item.cause = step.problem ? step.problem : Cause(CauseCode::NoVideoAddress);
        slot.ended = true;
        event.phase = RowPhase::Failed;
        event.cause = slot.item.cause;
        events.Row(event);
        continue;
      }
      // The name without its extension, as the usual rules give it: the file the record holds
      // for the address is taken back whatever its name.
      const std::string base = step.name.substr(0, step.name.size() - std::string(kVideoExtension).size());
      const EpisodeSource source{plan.seriesId, step.url, PathText(base), step.playId};
      lanes.Add([&, event, source](DownloadEngine& laneEngine, RunWaits& waits) {
        const EpisodeSaved saved =
            SaveEpisodeAsRow(waits, laneEngine, settings, plan.folder, source, event, events, slot.item);
        slot.ended = saved.result != EpisodeResult::Cancelled;
      });
    }
    lanes.Finish();
  }
  for (Slot& slot : slots) {
    if (slot.ended) {
      outcome.items.push_back(std::move(slot.item));
    } else {
      outcome.end = RunEnd::Cancelled;
    }
  }
  if (static_cast<int>(slots.size()) < count || form.RunCancel().Cancelled()) outcome.end = RunEnd::Cancelled;
  return outcome;
}

}  // namespace lecdl
