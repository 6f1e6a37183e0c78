#include "cli/terminal_form.h"

#include <algorithm>
#include <ostream>

#include "cli/core_texts.h"
#include "cli/display_width.h"
#include "cli/message_pattern.h"
#include "cli/translate.h"
#include "engine/download_engine.h"
#include "ops/search.h"
#include "text/encoding.h"
#include "os/console.h"

namespace lecdl {

namespace {

// How often a wait redraws the live line.
constexpr auto kRedraw = std::chrono::milliseconds(200);

// The texts the operations write, as the window shows them (UTF-8 here).
const std::string kListed = "等待处理";
const std::string kLoading = "正在加载";
const std::string kFinished = "下载结束";
const std::string kFailed = "下载失败";
const std::string kDownloading = "正在下载";
const std::string kBatchPercentLead = "正在下载 ";
const std::string kBatchPercentMark = "进度 ";
const std::string kBatchEpisodeDone = "个视频下载成功！";
const std::string kBatchEpisodeFailed = "个视频下载失败！";

bool EndsWith(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Every line of `lines` without control characters, so nothing but our own line feeds moves the
// cursor.
std::string Printable(const std::string& lines) {
  std::string printable;
  size_t start = 0;
  for (size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
    printable += OneLine(std::string_view(lines).substr(start, end - start)) + '\n';
  }
  return printable + OneLine(std::string_view(lines).substr(start));
}

}  // namespace

TerminalForm::TerminalForm(std::ostream& err, Display display, CancelToken* cancel, std::function<int()> columns)
    : err_(err), display_(display), columns_(std::move(columns)) {
  if (!columns_) columns_ = [] { return TerminalColumns(StandardStream::Errors); };
  UseCancel(cancel);
  onLabel = [this](Label label, const std::string& text) { OnLabel(label, text); };
  onCell = [this](ListControl list, int row, int column, const std::string& text) { OnCell(list, row, column, text); };
  onMessage = [this](const ShownMessage& message) {
    if (display_ == Display::Quiet) return;
    // A failure's box: its lead in the run's language, with the cause's own words in it.
    if (message.cause) Print(FillPattern(CoreText(GbkToUtf8(message.lead) + "%s"), {CauseText(message.cause)}));
    else Print(CoreText(GbkToUtf8(message.text)));
  };
}

TerminalForm::~TerminalForm() { CloseLine(); }

void TerminalForm::OnLabel(Label label, const std::string& text) {
  // Only the two progress labels speak: the usage total after every episode and the result count
  // under the list (which the closing message already gives) are the window's decoration. A label
  // rewritten with the same text (one search page, row after row) is shown once.
  if (label != Label::SeriesStatus && label != Label::SearchProgress) return;
  if (shown_[label] == text) return;
  shown_[label] = text;
  const std::string utf8 = GbkToUtf8(text);
  if (label == Label::SearchProgress && utf8.rfind(kBatchPercentLead, 0) == 0) {
    // A batch episode's percentage: "正在下载 <title>进度 <percent>".
    const size_t mark = utf8.rfind(kBatchPercentMark);
    const size_t end = mark == std::string::npos || mark < kBatchPercentLead.size() ? utf8.size() : mark;
    row_.title = utf8.substr(kBatchPercentLead.size(), end - kBatchPercentLead.size());
    RenderTransfer();
    return;
  }
  for (const bool done : {true, false}) {
    const std::string& tail = done ? kBatchEpisodeDone : kBatchEpisodeFailed;
    if (label != Label::SearchProgress || !EndsWith(utf8, tail)) continue;
    // A batch episode's end: "  第<position>个视频下载成功！". Its title is known once it showed
    // progress; a file complete already shows none.
    const size_t end = utf8.size() - tail.size();
    const size_t number = utf8.find("第");
    const size_t digits = number == std::string::npos ? end : std::min(number + std::string("第").size(), end);
    const std::string position = utf8.substr(digits, end - digits);
    FinishRow(row_.title.empty() ? TrFill("episode %s", {position}) : row_.title, done);
    return;
  }
  ShowStatus(CoreText(utf8));
}

void TerminalForm::OnCell(ListControl list, int row, int column, const std::string& text) {
  const std::string utf8 = GbkToUtf8(text);
  if (list == ListControl::SearchResults && column == kSearchProgress && utf8 == kDownloading) {
    StartRow(row + 1, {});  // a batch's next episode, of the series on this row
    return;
  }
  if (list != ListControl::Episodes || column != kEpisodeProgress || utf8 == kListed) return;
  const std::string title = GbkToUtf8(Cell(ListControl::Episodes, row, kEpisodeTitle));
  if (utf8 == kLoading) {
    StartRow(++startedRows_, title);
  } else if (EndsWith(utf8, "%")) {
    RenderTransfer();
  } else if (utf8 == kFinished || utf8 == kFailed) {
    FinishRow(title, utf8 == kFinished);
  }
}

void TerminalForm::StartRow(int position, const std::string& utf8Title) {
  row_ = LiveStatus{};
  row_.position = position;
  row_.count = std::max(plannedRows_, position);
  row_.title = utf8Title;
  rowLive_ = true;
  meter_.Reset();
  if (!row_.title.empty()) Render(row_);
}

void TerminalForm::FinishRow(const std::string& utf8Title, bool done) {
  rowLive_ = false;
  if (display_ == Display::Quiet) return;
  const std::string head =
      row_.position > 0 ? "[" + std::to_string(row_.position) + "/" + std::to_string(row_.count) + "] " : "";
  const std::string tail = "  " + (done ? Tr("done") : Tr("failed"));
  CloseLine();
  const std::string title = OneLine(utf8Title);
  err_ << (display_ == Display::Live ? FitBetween(head, title, tail, Columns()) : head + title + tail) << '\n'
       << std::flush;
  row_.title.clear();
}

void TerminalForm::ShowStatus(const std::string& utf8Text) {
  if (display_ == Display::Lines) Print(utf8Text);
  if (display_ != Display::Live) return;
  LiveStatus status;
  status.title = utf8Text;
  Render(status);
}

void TerminalForm::ShowProgress(const std::string& name, std::int64_t received, std::int64_t total) {
  LiveStatus status;
  status.title = name;
  MeasureTransfer(status, received, total);
  Render(status);
}

void TerminalForm::MeasureTransfer(LiveStatus& status, std::int64_t received, std::int64_t total) {
  meter_.Sample(received);
  status.transfer = true;
  status.received = received;
  status.total = total;
  status.bytesPerSecond = meter_.BytesPerSecond();
  status.secondsLeft = meter_.SecondsLeft(received, total);
}

void TerminalForm::RenderTransfer() {
  if (engine_ == nullptr || !engine_->IsActive()) return;
  MeasureTransfer(row_, engine_->ReceivedBytes(), engine_->TotalBytes());
  Render(row_);
}

void TerminalForm::Render(const LiveStatus& status) {
  if (display_ != Display::Live) return;
  err_ << '\r' << LiveLineText(status, Columns()) << "\033[K" << std::flush;
  lineOpen_ = true;
  rendered_ = std::chrono::steady_clock::now();
}

bool TerminalForm::Wait(int ms) {
  if (display_ == Display::Live && rowLive_ && std::chrono::steady_clock::now() - rendered_ >= kRedraw) {
    RenderTransfer();
  }
  return MemoryForm::Wait(ms);
}

void TerminalForm::CloseLine() {
  if (lineOpen_) err_ << "\r\033[K" << std::flush;
  lineOpen_ = false;
}

void TerminalForm::Print(const std::string& utf8Lines) {
  CloseLine();
  const std::string text = Printable(utf8Lines);
  err_ << (display_ == Display::Live ? Wrap(text, Columns()) : text) << '\n' << std::flush;
}

void TerminalForm::Say(const std::string& utf8Lines) {
  CloseLine();
  const std::string text = Printable(utf8Lines);
  err_ << (display_ == Display::Live ? Wrap(text, Columns()) : text) << std::flush;
}

int TerminalForm::Columns() const {
  // The last column is left free: a line that fills it makes some terminals wrap at once.
  return std::max(columns_() - 1, 1);
}

}  // namespace lecdl
