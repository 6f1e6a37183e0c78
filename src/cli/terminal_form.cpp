#include "cli/terminal_form.h"

#include <algorithm>
#include <ostream>

#include "cli/core_texts.h"
#include "cli/display_width.h"
#include "cli/error_line.h"
#include "cli/message_pattern.h"
#include "cli/records.h"
#include "cli/translate.h"
#include "text/encoding.h"
#include "os/console.h"

namespace lecdl {

namespace {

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

TerminalForm::TerminalForm(std::ostream& err, Display display, CancelToken* cancel, std::function<int()> columns,
                           std::optional<EraseBy> erase)
    : err_(err),
      display_(display),
      columns_(std::move(columns)),
      erase_(erase.value_or(TerminalReadsEscapes(StandardStream::Errors) ? EraseBy::Escapes : EraseBy::Spaces)) {
  if (!columns_) columns_ = [] { return TerminalColumns(StandardStream::Errors); };
  UseCancel(cancel);
}

TerminalForm::~TerminalForm() { CloseLine(); }

void TerminalForm::Series(const SeriesEvent& event) {
  // A series that could not be read has no episodes to report: the series itself is the record.
  if (records_ != nullptr && event.phase == RowPhase::Failed) {
    *records_ << EpisodeRecord({GbkToUtf8(event.seriesId), 0, GbkToUtf8(event.courseTitle), {}, {}, "failed", 0, event.cause});
  }
  if (event.row < 0) {  // a series read: the count of rows listed
    if (event.phase == RowPhase::Done && display_ != Display::Quiet) {
      Print(TrFill("All video addresses are read: %s in all", {std::to_string(event.episodes)}));
    }
    return;
  }
  // A batch's series: a heading once its page is read; a failure is named by the closing report.
  if (event.phase != RowPhase::Downloading || display_ == Display::Quiet) return;
  if (whole_) tally_.Start(0);
  const std::string title = GbkToUtf8(event.courseTitle);
  Print(TrFill("series %s of %s: %s", {std::to_string(event.index), std::to_string(event.count),
                                       title.empty() ? GbkToUtf8(event.seriesId) : title + " (" + GbkToUtf8(event.seriesId) + ")"}));
}

void TerminalForm::Row(const RowEvent& event) {
  if (whole_) return TallyRow(event);
  switch (event.phase) {
    case RowPhase::Queued:
      ShowStatus(TrFill("Video title: %s  video address %s read",
                        {GbkToUtf8(CourseTitle()), std::to_string(event.index)}));
      break;
    case RowPhase::Resolving:
      StartRow(event);
      break;
    case RowPhase::Downloading:
      if (!rowLive_) StartRow(event);
      MeasureTransfer(row_, event.bytes, event.total, event.bytesPerSecond);
      Render(row_);
      break;
    case RowPhase::Done:
    case RowPhase::AlreadyComplete:
    case RowPhase::Failed:
      FinishRow(event);
      WriteRecord(event);
      break;
    case RowPhase::Skipped:  // named with its cause by the closing report
      rowLive_ = false;
      WriteRecord(event);
      break;
  }
}

void TerminalForm::ShowRunAsWhole() { whole_ = true; }

void TerminalForm::TallyRow(const RowEvent& event) {
  const RunTally::Key key{event.seriesRow, event.row >= 0 ? event.row : event.index};
  if (tally_.Ended() == 0 && tally_.UnderWay() == 0) tally_.Start(event.count);
  switch (event.phase) {
    case RowPhase::Queued:
      return;
    case RowPhase::Resolving:
      tally_.Begin(key);
      break;
    case RowPhase::Downloading:
      tally_.Progress(key, event.bytes, event.total, event.bytesPerSecond);
      break;
    case RowPhase::Done:
    case RowPhase::AlreadyComplete:
    case RowPhase::Failed:
      tally_.End(key, event.phase == RowPhase::Failed ? -1 : event.bytes);
      FinishRow(event);
      WriteRecord(event);
      break;
    case RowPhase::Skipped:
      tally_.End(key, -1);
      WriteRecord(event);
      break;
  }
  RenderWhole();
}

void TerminalForm::RenderWhole() {
  if (display_ != Display::Live) return;
  // Nothing under way: the last finished line stands alone until the next episode begins.
  if (tally_.UnderWay() == 0) return CloseLine();
  Render(tally_.Status(TrFill("%s at once", {std::to_string(tally_.UnderWay())})));
}

void TerminalForm::WriteRecordsTo(std::ostream& out) { records_ = &out; }

void TerminalForm::PlanOnly(std::ostream& out, bool json) {
  dryRun_ = true;
  records_ = &out;
  planJson_ = json;
}

void TerminalForm::WriteRecord(const RowEvent& event) {
  if (records_ == nullptr) return;
  const char* state = event.phase == RowPhase::Done              ? (dryRun_ ? "would_save" : "saved")
                      : event.phase == RowPhase::AlreadyComplete ? "complete"
                      : event.phase == RowPhase::Failed          ? "failed"
                                                                 : "skipped";
  // A dry run without --json: the state and the path, a tab-separated record.
  if (dryRun_ && !planJson_) {
    *records_ << RecordLine({{"state", state}, {"path", event.path}}, false);
    return;
  }
  *records_ << EpisodeRecord({GbkToUtf8(event.seriesId), event.position, GbkToUtf8(event.title), event.address,
                              event.path, state, event.bytes, event.cause});
}

void TerminalForm::Tell(const Notice& notice) {
  switch (notice.kind) {
    case NoticeKind::NoSaveFolder:
      Print(Tr("Choose the folder to save into first") + " (-o DIR)");
      break;
    case NoticeKind::SaveFolderUnusable:
      Print(CauseText(notice.cause));
      break;
    case NoticeKind::NotASeriesAddress:
      Print(TrFill("The address is not a series address. For example: %s", {notice.text}));
      break;
    case NoticeKind::SearchNeedsKeyword:
      Print(Tr("Enter a keyword!"));
      break;
    case NoticeKind::SearchPage:
      if (notice.number != searchPage_) ShowStatus(TrFill("Reading result page %s of the keyword", {std::to_string(notice.number)}));
      searchPage_ = notice.number;
      break;
    case NoticeKind::SearchFinished:
      if (display_ != Display::Quiet) Print(TrFill("Search finished! %s series found", {std::to_string(notice.number)}));
      break;
    case NoticeKind::ExportFinished:
      if (display_ != Display::Quiet) Print(Tr("Export finished!"));
      break;
    case NoticeKind::DownloadsEnded:
    case NoticeKind::BatchEnded:
      if (notice.number > 0 && display_ != Display::Quiet) {
        Print(Tr("run the same command again to download what is missing"));
      }
      break;
    // Named once by the closing report, or the window's own decoration; the command line makes
    // its save folder itself before it starts.
    case NoticeKind::SaveFolderMade:
    case NoticeKind::SeriesUnreadable:
    case NoticeKind::ExportFailed:
    case NoticeKind::AddressCopied:
    case NoticeKind::UsageTotal:
    case NoticeKind::StatusText:
    case NoticeKind::ResultTitle:
      break;
  }
}

void TerminalForm::StartRow(const RowEvent& event) {
  row_ = LiveStatus{};
  row_.position = event.index;
  row_.count = std::max(event.count, event.index);
  row_.title = GbkToUtf8(event.title);
  rowLive_ = true;
  Render(row_);
}

void TerminalForm::FinishRow(const RowEvent& event) {
  rowLive_ = false;
  if (display_ == Display::Quiet) return;
  const std::string head =
      event.index > 0 ? "[" + std::to_string(event.index) + "/" + std::to_string(std::max(event.count, event.index)) + "] " : "";
  const char* word = event.phase == RowPhase::Failed            ? TrMark("failed")
                     : event.phase == RowPhase::AlreadyComplete ? TrMark("already complete")
                     : dryRun_                                  ? TrMark("to save")
                                                                : TrMark("done");
  const std::string tail = "  " + Tr(word);
  const std::string title = OneLine(GbkToUtf8(event.title));
  WriteErrorText(err_, (display_ == Display::Live ? FitBetween(head, title, tail, Columns()) : head + title + tail) + '\n');
}

void TerminalForm::ShowStatus(const std::string& utf8Text) {
  if (display_ == Display::Lines) Print(utf8Text);
  if (display_ != Display::Live) return;
  LiveStatus status;
  status.title = utf8Text;
  Render(status);
}

void TerminalForm::ShowProgress(const std::string& name, const EngineStat& stat) {
  LiveStatus status;
  status.title = name;
  MeasureTransfer(status, stat.bytes, stat.total, stat.bytesPerSecond);
  Render(status);
}

void TerminalForm::MeasureTransfer(LiveStatus& status, std::int64_t received, std::int64_t total,
                                   double bytesPerSecond) {
  status.transfer = true;
  status.received = received;
  status.total = total;
  status.bytesPerSecond = bytesPerSecond;
  status.secondsLeft = SecondsLeft(received, total, bytesPerSecond);
}

void TerminalForm::Render(const LiveStatus& status) {
  if (display_ != Display::Live) return;
  const std::string line = LiveLineText(status, Columns());
  DrawLiveLine(err_, line, DisplayWidth(line), columns_, erase_);
}

void TerminalForm::CloseLine() { EraseLiveLine(err_); }

void TerminalForm::Print(const std::string& utf8Lines) {
  const std::string text = Printable(utf8Lines);
  WriteErrorText(err_, (display_ == Display::Live ? Wrap(text, Columns()) : text) + '\n');
}

void TerminalForm::Say(const std::string& utf8Lines) {
  const std::string text = Printable(utf8Lines);
  WriteErrorText(err_, display_ == Display::Live ? Wrap(text, Columns()) : text);
}

int TerminalForm::Columns() const {
  // The last column is left free: a line that fills it makes some terminals wrap at once.
  return std::max(columns_() - 1, 1);
}

}  // namespace lecdl
