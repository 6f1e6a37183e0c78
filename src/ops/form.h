#pragma once

// The port between operations and the main window. Operations read their inputs from the
// window's controls and write their results into them through this interface, at the moment
// they need them (a range box is read afresh for every link), so that they behave the same
// under the desktop window, the command line and the tests. All texts are GBK.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/cancel_token.h"
#include "ops/events.h"
#include "text/cause_text.h"
#include "text/encoding.h"

namespace lecdl {

class DownloadEngine;

// Edit boxes, by role; the window's form name stands beside each.
enum class TextBox {
  EpisodeDirectory,  // 编辑框1: save directory of episode downloads
  RangeFirst,        // 编辑框2: first position of the range ("获取第")
  SeriesAddress,     // 编辑框3: the series address
  RangeLast,         // 编辑框4: last position of the range ("到")
  SeriesDirectory,   // 编辑框5: save directory of series downloads
  Keyword,           // 编辑框6: the search keyword
};

// Labels and other text-only outputs.
enum class Label {
  SeriesStatus,    // 标签1: progress line of the series area
  UsageLine,       // 标签5: usage total
  SearchProgress,  // 标签10: progress line of the search area
  ResultTitle,     // 标签12: course name of the clicked result row
  ResultCount,     // 标签13: result count under the result list
  StatusBar,       // 状态条1: status text from the status-text host
  Caption,         // the main window's caption
};

enum class CheckBox {
  RangeOption,  // 选择框1: "区段获取"
};

// The search-field radio buttons, in the order the search examines them.
enum class Radio {
  AllFields,  // 单选框1: "全部字段"
  Title,      // 单选框2: "标题"
  Teacher,    // 单选框3: "主讲人"
  School,     // 单选框4: "主讲人单位"
  Subtitles,  // 单选框5: "字幕"
};

enum class ListControl {
  Episodes,       // 超级列表框1: 标题, 下载地址, 进度
  SearchResults,  // 超级列表框2: 课程名称, 教师, 学校, 更新时间, 播放次数, 下载地址 (series id), 进度
};

// Columns of the episode list.
enum EpisodeColumn { kEpisodeTitle = 0, kEpisodeAddress = 1, kEpisodeProgress = 2 };

// Columns of the search result list.
enum SearchColumn {
  kCourseName = 0,
  kTeacher = 1,
  kSchool = 2,
  kUpdateTime = 3,
  kPlayCount = 4,
  kSeriesIdColumn = 5,
  kSearchProgress = 6,
};

enum class MessageButtons { Ok, OkCancel };

// An episode row's origin: the series page it was read from, and the file it saves to there.
struct EpisodeRowSource {
  std::string seriesId;
  std::string courseTitle;  // GBK: names the course folder
  std::string fileName;     // GBK, safe, without extension: decided over the whole series page
  int position = 0;         // its place among the page's episode links
  int linkCount = 0;        // the page's episode links: the width of a numbered name
  std::string playId = {};  // the episode's on the site; "" for rows not read from a series page
};

// What an export asks of the save dialog (通用对话框1).
struct SaveDialogRequest {
  std::string title;
  std::string fileName;
  std::string filter;
  std::string defaultExtension;
  std::string initialDirectory;  // native path
};

// What a download task needs of its surroundings while it runs: its waits and the run's cancel.
// A form is one; a lane of a run that saves several episodes at once is another (episode_lanes.h).
class RunWaits {
 public:
  virtual ~RunWaits() = default;
  // Waits `ms` milliseconds; false when the running operation was cancelled.
  virtual bool Wait(int ms) = 0;
  virtual CancelToken& RunCancel() = 0;
  // Waits at most `ms` milliseconds for the engine's task to end; false when the running
  // operation was cancelled. By default the whole plain wait, so a window stays alive meanwhile.
  virtual bool WaitForTask(DownloadEngine& /*engine*/, int ms) { return Wait(ms); }
};

class FormPort : public RunWaits {
 public:
  FormPort();
  ~FormPort() override;

  virtual std::string Text(TextBox box) = 0;
  virtual void SetText(TextBox box, const std::string& text) = 0;
  virtual std::string LabelText(Label label) = 0;
  virtual void SetLabel(Label label, const std::string& text) = 0;
  virtual bool IsTicked(CheckBox box) = 0;
  virtual bool IsSelected(Radio radio) = 0;

  // Lists: rows and columns are 0-based; a new row has empty cells and a cleared check box.
  virtual void ClearRows(ListControl list) = 0;
  virtual int AppendRow(ListControl list) = 0;  // the new row's index
  virtual int RowCount(ListControl list) = 0;
  virtual std::string Cell(ListControl list, int row, int column) = 0;
  virtual void SetCell(ListControl list, int row, int column, const std::string& text) = 0;
  virtual bool IsRowChecked(ListControl list, int row) = 0;
  virtual int CurrentRow(ListControl list) = 0;  // -1 when no row is current

  // Platform services.
  // Shows a message box; true when the user answered OK.
  virtual bool ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons) = 0;
  // Shows a message box that tells why something failed: `gbkLead`, then the cause in the
  // window's words.
  virtual void ShowFailure(const std::string& gbkLead, const Cause& cause, const std::string& caption) {
    ShowMessage(gbkLead + Utf8ToGbk(CauseWords(cause, Language::Chinese)), caption, MessageButtons::Ok);
  }
  // Waits `ms` milliseconds (0: only lets the window catch up) while the window stays alive;
  // false when the user has cancelled the running operation.
  bool Wait(int ms) override = 0;
  virtual void OpenFolder(const std::string& path) = 0;
  virtual void OpenAddress(const std::string& address) = 0;
  // True when the clipboard took the text.
  virtual bool SetClipboard(const std::string& text) = 0;
  // The chosen file as a native path; nullopt when the user cancelled.
  virtual std::optional<std::string> AskSaveFile(const SaveDialogRequest& request) = 0;
  virtual std::optional<std::string> PickFolder(const std::string& title) = 0;
  // The running operation's cancel token: its fetches and waits end once it is set.
  CancelToken& RunCancel() override = 0;

  // Where the running operation reports what happens. By default the window's texts written
  // onto this form's controls; the command line reports to its terminal instead.
  virtual OperationEvents& Events();
  // A progress cell: its text and how full the bar under it is (0..1; none without a bar).
  virtual void SetProgressCell(ListControl list, int row, int column, const std::string& text,
                               std::optional<double> /*part*/) {
    SetCell(list, row, column, text);
  }
  // The text a cell shows when the pointer rests on it (why a row failed); "" takes it away.
  virtual void SetCellTip(ListControl /*list*/, int /*row*/, int /*column*/, const std::string& /*text*/) {}

  // The series last read or downloaded, as the window's texts name it. Downloads of the episode
  // list never take their folder from here: each row keeps the series it was read from.
  const std::string& SeriesId() const { return seriesId_; }
  void SetSeriesId(std::string id) { seriesId_ = std::move(id); }
  const std::string& CourseTitle() const { return courseTitle_; }
  void SetCourseTitle(std::string title) { courseTitle_ = std::move(title); }
  // Where each episode row came from, parallel to the rows of the episode list.
  const std::vector<EpisodeRowSource>& EpisodeRows() const { return episodeRows_; }
  void ClearEpisodeRows() { episodeRows_.clear(); }
  void AddEpisodeRow(EpisodeRowSource source) { episodeRows_.push_back(std::move(source)); }

 private:
  std::string seriesId_;
  std::string courseTitle_;
  std::vector<EpisodeRowSource> episodeRows_;
  std::unique_ptr<OperationEvents> windowTexts_;
};

}  // namespace lecdl
