#include "ops/runner.h"

#include <optional>
#include <system_error>
#include <vector>

#include "os/path_text.h"
#include "ops/safe_name.h"
#include "ops/episode_save.h"
#include "ops/save_place.h"
#include "text/encoding.h"
#include "text/text.h"

namespace lecdl {

namespace {

bool HasSaveDirectory(FormPort& form, TextBox box) {
  if (!form.Text(box).empty()) return true;
  form.ShowMessage(Utf8ToGbk("请先选择你要保存的目录"), Utf8ToGbk("信息："), MessageButtons::Ok);
  return false;
}

// The rows' file names: as the series read decided them over the whole page, so a row maps to
// the same file whichever command or range downloads it; over the rows when the list did not
// come from a series read.
std::vector<std::string> RowFileNames(FormPort& form) {
  const int count = form.RowCount(ListControl::Episodes);
  if (form.EpisodeFileNames().size() == static_cast<size_t>(count)) return form.EpisodeFileNames();
  std::vector<std::string> titles;
  for (int row = 0; row < count; ++row) titles.push_back(form.Cell(ListControl::Episodes, row, kEpisodeTitle));
  return DistinctSafeNames(titles);
}

// The rows' file names with their positions in front: positions in the series page as the read
// recorded them, else the rows' own order.
std::vector<std::string> NumberedRowFileNames(FormPort& form) {
  std::vector<std::string> names = RowFileNames(form);
  const bool fromPage = form.EpisodePositions().size() == names.size() && form.SeriesLinkCount() > 0;
  const int count = fromPage ? form.SeriesLinkCount() : static_cast<int>(names.size());
  for (size_t row = 0; row < names.size(); ++row) {
    const int position = fromPage ? form.EpisodePositions()[row] : static_cast<int>(row) + 1;
    names[row] = NumberedName(position, count, names[row]);
  }
  return names;
}

// What one command run works with, fixed when it starts.
class RowRun {
 public:
  RowRun(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings)
      : form_(form),
        engine_(engine),
        settings_(settings),
        saveDirectory_(form.Text(TextBox::EpisodeDirectory)),
        courseTitle_(form.CourseTitle()),
        seriesId_(form.SeriesId()),
        names_(settings.numberFiles ? NumberedRowFileNames(form) : RowFileNames(form)) {}

  int RowCount() const { return static_cast<int>(names_.size()); }

  // Downloads one row: "正在加载", progress texts, then "下载结束" when complete or "下载失败".
  // False when the run was cancelled.
  bool Row(int row) {
    form_.SetCell(ListControl::Episodes, row, kEpisodeProgress, Utf8ToGbk("正在加载"));
    ItemOutcome& item = outcome_.Add(row + 1, form_.Cell(ListControl::Episodes, row, kEpisodeTitle), ItemState::Done);
    const std::optional<std::filesystem::path> folder = Folder();
    // No folder when its lock was still being waited for at a cancel: the run ends there.
    const bool cancelled = IsCancelled(&form_.RunCancel());
    EpisodeSaved saved{cancelled ? EpisodeResult::Cancelled : EpisodeResult::Failed, folderError_, {}};
    if (folder) {
      const EpisodeSource source{seriesId_, form_.Cell(ListControl::Episodes, row, kEpisodeAddress),
                                 names_[static_cast<size_t>(row)]};
      saved = SaveEpisode(form_, engine_, settings_, *folder, source, [&](const std::string& text) {
        form_.SetCell(ListControl::Episodes, row, kEpisodeProgress, text);
      });
    }
    item.note = saved.note;
    if (saved.result == EpisodeResult::Cancelled) {
      outcome_.items.pop_back();
      outcome_.end = RunEnd::Cancelled;
      return false;
    }
    const bool failed = saved.result == EpisodeResult::Failed;
    item.state = failed ? ItemState::Failed
                        : saved.result == EpisodeResult::AlreadyComplete ? ItemState::AlreadyComplete : ItemState::Done;
    item.cause = saved.cause;
    form_.SetCell(ListControl::Episodes, row, kEpisodeProgress, Utf8ToGbk(failed ? "下载失败" : "下载结束"));
    return true;
  }

  // The course folder to open at the end: the one used, else the one the title names.
  std::string FolderText() const {
    if (folder_) return PathText(folder_->string());
    return CourseFolder(saveDirectory_, courseTitle_, seriesId_);
  }

  RunOutcome& Outcome() { return outcome_; }

 private:
  // Chosen at the first row that needs it, and kept for the run.
  std::optional<std::filesystem::path> Folder() {
    if (!folder_ && !folderError_) {
      const auto choice =
          ClaimCourseFolder(TextPath(saveDirectory_), courseTitle_, seriesId_, folderError_, &form_.RunCancel());
      if (choice) {
        folder_ = choice->folder;
        if (!choice->note.empty()) outcome_.notes.push_back(choice->note);
      }
    }
    return folder_;
  }

  FormPort& form_;
  DownloadEngine& engine_;
  const DownloadSettings& settings_;
  const std::string saveDirectory_;
  const std::string courseTitle_;
  const std::string seriesId_;
  const std::vector<std::string> names_;
  std::optional<std::filesystem::path> folder_;
  Cause folderError_;
  RunOutcome outcome_;
};

RunOutcome RunRows(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings, bool checkedOnly) {
  if (!HasSaveDirectory(form, TextBox::EpisodeDirectory)) return RunOutcome::Ended(RunEnd::Refused);
  RowRun run(form, engine, settings);
  for (int row = 0; row < run.RowCount(); ++row) {
    if (checkedOnly && !form.IsRowChecked(ListControl::Episodes, row)) continue;
    if (!run.Row(row)) return std::move(run.Outcome());
  }
  form.ShowMessage(
      Utf8ToGbk("视频全部下载完毕，如果有异常的请右键相应表项重新下载或者右键获取下载链接到其它工具下载！"),
      Utf8ToGbk("提示"), MessageButtons::Ok);
  form.OpenFolder(run.FolderText() + "/");
  return std::move(run.Outcome());
}

}  // namespace

bool FolderExists(std::string_view gbkPath) {
  if (!gbkPath.empty() && gbkPath.back() == '\\') gbkPath.remove_suffix(1);
  std::error_code error;
  return !gbkPath.empty() && std::filesystem::exists(TextPath(gbkPath), error);
}

std::string CourseFolder(std::string_view saveDirectory, std::string_view courseTitle, std::string_view seriesId) {
  if (courseTitle.empty() && seriesId.empty()) return std::string(saveDirectory);  // no series read yet
  return std::string(saveDirectory) + "/" + SafeName(courseTitle.empty() ? seriesId : courseTitle);
}

RunOutcome DownloadAll(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings) {
  return RunRows(form, engine, settings, false);
}

RunOutcome DownloadChecked(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings) {
  return RunRows(form, engine, settings, true);
}

RunOutcome DownloadAgain(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings) {
  if (!HasSaveDirectory(form, TextBox::EpisodeDirectory)) return RunOutcome::Ended(RunEnd::Refused);
  const int row = form.CurrentRow(ListControl::Episodes);  // kept for the whole run
  RowRun run(form, engine, settings);
  if (row < 0 || row >= run.RowCount()) return {};  // no row selected: nothing to download
  run.Row(row);
  return std::move(run.Outcome());
}

}  // namespace lecdl
