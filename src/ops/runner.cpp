#include "ops/runner.h"

#include <atomic>
#include <deque>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "os/path_text.h"
#include "ops/safe_name.h"
#include "ops/episode_lanes.h"
#include "ops/episode_save.h"
#include "ops/save_folder.h"
#include "ops/save_place.h"
#include "text/encoding.h"
#include "text/text.h"

namespace lecdl {

namespace {

// Where every row of the list came from: as the series read recorded it, so a row keeps its series,
// its course folder and its file whichever command, range or batch ran meanwhile. Rows that did
// not come from a series read belong to the series the form names, their names decided over the
// rows.
std::vector<EpisodeRowSource> RowSources(FormPort& form) {
  const int count = form.RowCount(ListControl::Episodes);
  if (form.EpisodeRows().size() == static_cast<size_t>(count)) return form.EpisodeRows();
  std::vector<std::string> titles;
  for (int row = 0; row < count; ++row) titles.push_back(form.Cell(ListControl::Episodes, row, kEpisodeTitle));
  const std::vector<std::string> names = DistinctSafeNames(titles);
  std::vector<EpisodeRowSource> sources;
  for (int row = 0; row < count; ++row) {
    sources.push_back({form.SeriesId(), form.CourseTitle(), names[static_cast<size_t>(row)], row + 1, count});
  }
  return sources;
}

// What one command run works with, fixed when it starts.
class RowRun {
 public:
  RowRun(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings, int rowsToRun)
      : form_(form),
        engine_(engine),
        settings_(settings),
        saveDirectory_(form.Text(TextBox::EpisodeDirectory)),
        sources_(RowSources(form)),
        rowsToRun_(rowsToRun) {}

  int RowCount() const { return static_cast<int>(sources_.size()); }

  // Starts one row: resolving, its folder, then its download on a lane (progress, then done,
  // already complete or failed). The row's outcome is kept in row order whichever lane ends
  // first. False when the run was cancelled.
  bool Row(int row, EpisodeLanes& lanes) {
    if (!lanes.WaitForLane()) {
      cutOff_ = true;
      return false;
    }
    const EpisodeRowSource& source = sources_[static_cast<size_t>(row)];
    RowEvent event;
    event.row = row;
    event.position = source.position;
    event.index = ++started_;
    event.count = rowsToRun_;
    event.title = form_.Cell(ListControl::Episodes, row, kEpisodeTitle);
    event.seriesId = source.seriesId;
    event.address = form_.Cell(ListControl::Episodes, row, kEpisodeAddress);
    event.phase = RowPhase::Resolving;
    lanes.Events().Row(event);
    Slot& slot = slots_.emplace_back();
    slot.item = {row + 1, event.title, ItemState::Done, {}, {}};
    const std::optional<std::filesystem::path> folder = Folder(source);
    if (!folder) {
      // No folder when its lock was still being waited for at a cancel: the run ends there.
      const bool cancelled = IsCancelled(&form_.RunCancel());
      Ended(slot, event, lanes.Events(), {cancelled ? EpisodeResult::Cancelled : EpisodeResult::Failed, folderError_, {}, {}, 0});
      return !cancelled;
    }
    const std::string fileName =
        settings_.numberFiles ? NumberedName(source.position, source.linkCount, source.fileName) : source.fileName;
    const EpisodeSource episode{source.seriesId, event.address, fileName, source.playId};
    lanes.Add([this, &slot, &lanes, event, episode, folder = *folder](DownloadEngine& engine, RunWaits& waits) mutable {
      const EpisodeSaved saved = SaveEpisode(waits, engine, settings_, folder, episode, [&](const EngineStat& stat) {
        event.phase = RowPhase::Downloading;
        event.bytes = stat.bytes;
        event.total = stat.total;
        event.bytesPerSecond = stat.bytesPerSecond;
        lanes.Events().Row(event);
      });
      Ended(slot, event, lanes.Events(), saved);
    });
    return !slot.cancelled;
  }

  // The rows' outcomes in row order, once every lane has ended; a row cut off by a cancel has
  // none, and ends the run as cancelled.
  RunOutcome& Outcome() {
    if (cutOff_) outcome_.end = RunEnd::Cancelled;
    for (Slot& slot : slots_) {
      // A row whose lane never began it was cut off too.
      if (slot.ended) {
        outcome_.items.push_back(std::move(slot.item));
      } else {
        outcome_.end = RunEnd::Cancelled;
      }
    }
    slots_.clear();
    return outcome_;
  }

  // The course folder to open at the end: the last one used, else the one the first row's
  // course names.
  std::string FolderText() const {
    if (lastFolder_) return PathText(lastFolder_->string());
    if (sources_.empty()) return CourseFolder(saveDirectory_, form_.CourseTitle(), form_.SeriesId());
    return CourseFolder(saveDirectory_, sources_.front().courseTitle, sources_.front().seriesId);
  }


 private:
  // One row's outcome while its lane works on it.
  struct Slot {
    ItemOutcome item;
    bool ended = false;
    std::atomic<bool> cancelled{false};
  };

  static void Ended(Slot& slot, RowEvent& event, OperationEvents& events, const EpisodeSaved& saved) {
    slot.item.note = saved.note;
    if (saved.result == EpisodeResult::Cancelled) {
      slot.cancelled = true;
      return;
    }
    slot.ended = true;
    slot.item.state = saved.result == EpisodeResult::Failed            ? ItemState::Failed
                      : saved.result == EpisodeResult::AlreadyComplete ? ItemState::AlreadyComplete
                                                                       : ItemState::Done;
    slot.item.cause = saved.cause;
    event.phase = slot.item.state == ItemState::Failed            ? RowPhase::Failed
                  : slot.item.state == ItemState::AlreadyComplete ? RowPhase::AlreadyComplete
                                                                  : RowPhase::Done;
    event.cause = saved.cause;
    event.path = saved.path.empty() ? std::string() : PathUtf8(saved.path);
    event.bytes = saved.bytes;
    events.Row(event);
  }

  // A course's folder is chosen at the first row that needs it, and kept for the run.
  std::optional<std::filesystem::path> Folder(const EpisodeRowSource& source) {
    const std::string key = source.seriesId + '\n' + source.courseTitle;
    if (const auto known = folders_.find(key); known != folders_.end()) return lastFolder_ = known->second;
    folderError_ = {};
    const auto choice = settings_.dryRun
                            ? PlanCourseFolder(TextPath(saveDirectory_), source.courseTitle, source.seriesId, folderError_)
                            : ClaimCourseFolder(TextPath(saveDirectory_), source.courseTitle, source.seriesId,
                                          folderError_, &form_.RunCancel(), settings_.numberFiles);
    if (!choice) return std::nullopt;
    if (!choice->note.empty()) outcome_.notes.push_back(choice->note);
    folders_[key] = choice->folder;
    return lastFolder_ = choice->folder;
  }

  FormPort& form_;
  DownloadEngine& engine_;
  const DownloadSettings& settings_;
  const std::string saveDirectory_;
  const std::vector<EpisodeRowSource> sources_;
  const int rowsToRun_;
  int started_ = 0;
  std::map<std::string, std::filesystem::path> folders_;
  std::optional<std::filesystem::path> lastFolder_;
  Cause folderError_;
  // Rows in the order they started; a deque, so a lane's slot stays where it is while rows are added.
  std::deque<Slot> slots_;
  bool cutOff_ = false;  // cancelled while waiting for a lane
  RunOutcome outcome_;
};

int CheckedRowCount(FormPort& form) {
  int checked = 0;
  for (int row = 0; row < form.RowCount(ListControl::Episodes); ++row) {
    if (form.IsRowChecked(ListControl::Episodes, row)) ++checked;
  }
  return checked;
}

RunOutcome RunRows(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings, bool checkedOnly) {
  if (!ReadySaveFolder(form, TextBox::EpisodeDirectory, settings.dryRun)) return RunOutcome::Ended(RunEnd::Refused);
  RowRun run(form, engine, settings, checkedOnly ? CheckedRowCount(form) : form.RowCount(ListControl::Episodes));
  {
    EpisodeLanes lanes(form, engine, LanesFor(settings));
    for (int row = 0; row < run.RowCount(); ++row) {
      if (checkedOnly && !form.IsRowChecked(ListControl::Episodes, row)) continue;
      if (!run.Row(row, lanes)) break;
    }
  }  // every lane has ended
  if (run.Outcome().end == RunEnd::Cancelled) return std::move(run.Outcome());
  const int failed = run.Outcome().Count(ItemState::Failed) + run.Outcome().Count(ItemState::Skipped);
  form.Events().Tell({NoticeKind::DownloadsEnded, {}, {}, failed});
  form.OpenFolder(run.FolderText() + "/");
  return std::move(run.Outcome());
}

RunOutcome Reported(FormPort& form, RunOutcome outcome) {
  form.Events().Ended(outcome);
  return outcome;
}

}  // namespace

std::string CourseFolder(std::string_view saveDirectory, std::string_view courseTitle, std::string_view seriesId) {
  if (courseTitle.empty() && seriesId.empty()) return std::string(saveDirectory);  // no series read yet
  return std::string(saveDirectory) + "/" + SafeName(courseTitle.empty() ? seriesId : courseTitle);
}

RunOutcome DownloadAll(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings) {
  return Reported(form, RunRows(form, engine, settings, false));
}

RunOutcome DownloadChecked(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings) {
  return Reported(form, RunRows(form, engine, settings, true));
}

RunOutcome DownloadAgain(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings) {
  if (!ReadySaveFolder(form, TextBox::EpisodeDirectory, settings.dryRun)) return Reported(form, RunOutcome::Ended(RunEnd::Refused));
  const int row = form.CurrentRow(ListControl::Episodes);  // kept for the whole run
  RowRun run(form, engine, settings, 1);
  if (row < 0 || row >= run.RowCount()) return Reported(form, {});  // no row selected: nothing to download
  {
    EpisodeLanes lanes(form, engine, 1);
    run.Row(row, lanes);
  }
  return Reported(form, std::move(run.Outcome()));
}

}  // namespace lecdl
