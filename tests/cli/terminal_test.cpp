#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "cli/live_figures.h"
#include "cli/display_width.h"
#include "cli/error_line.h"
#include "cli/run_tally.h"
#include "cli/terminal_form.h"
#include "ops/search.h"
#include "text/encoding.h"

namespace lecdl {
namespace {

using namespace std::chrono_literals;

TEST(ProgressTexts, Table) {
  EXPECT_EQ(HumanBytes(0), "0 B");
  EXPECT_EQ(HumanBytes(1023), "1023 B");
  EXPECT_EQ(HumanBytes(1536), "1.5 KB");
  EXPECT_EQ(HumanBytes(3.5 * 1024 * 1024 * 1024), "3.5 GB");
  EXPECT_EQ(PercentText(1, 3), " 33%");
  EXPECT_EQ(PercentText(10, 10), "100%");
  EXPECT_EQ(PercentText(11, 10), "100%");  // a file that grew past its size
  EXPECT_EQ(PercentText(5, -1), "");
  EXPECT_EQ(SizePairText(1 << 20, 3 << 20), "1.0/3.0 MB");
  EXPECT_EQ(SizePairText(512, 3 << 20), "0.0/3.0 MB");
  EXPECT_EQ(SizePairText(1536, -1), "1.5 KB");
  EXPECT_EQ(DurationText(7), "0:07");
  EXPECT_EQ(DurationText(750), "12:30");
  EXPECT_EQ(DurationText(3723), "1:02:03");
}

// The events of one row as a download reports them: it loads, shows progress, ends.
void DownloadOneRow(TerminalForm& form, const char* title, RowPhase end, int index = 1, int count = 2,
                    int seriesRow = -1) {
  RowEvent event;
  event.row = seriesRow < 0 ? index - 1 : -1;
  event.seriesRow = seriesRow;
  event.position = index;
  event.index = index;
  event.count = count;
  event.title = Utf8ToGbk(title);
  for (const RowPhase phase : {RowPhase::Resolving, RowPhase::Downloading, end}) {
    event.phase = phase;
    event.bytes = 50;
    event.total = 100;
    form.Events().Row(event);
  }
}

TEST(TerminalForm, OffATerminalOneLinePerFinishedRowAndNoCarriageReturn) {
  std::ostringstream err;
  TerminalForm form(err, Display::Lines);
  DownloadOneRow(form, "第1讲\t绪论", RowPhase::Done, 1);
  DownloadOneRow(form, "第2讲", RowPhase::Failed, 2);
  DownloadOneRow(form, "第3讲", RowPhase::AlreadyComplete, 3, 3);
  form.Events().Tell({NoticeKind::UsageTotal, "x", {}, 0});
  form.Events().Tell({NoticeKind::SearchPage, {}, {}, 1});
  form.Events().Tell({NoticeKind::SearchPage, {}, {}, 1});  // said once per page
  form.Events().Tell({NoticeKind::SearchFinished, {}, {}, 3});
  // In-process the messages are English (no Chinese locale chosen).
  EXPECT_EQ(err.str(),
            "[1/2] 第1讲 绪论  done\n[2/2] 第2讲  failed\n[3/3] 第3讲  already complete\n"
            "Reading result page 1 of the keyword\nSearch finished! 3 series found\n");
}

TEST(TerminalForm, BatchEpisodesAreRowsOfTheirSeriesWithTheirTitles) {
  std::ostringstream err;
  TerminalForm form(err, Display::Lines);
  form.Events().Series({1, 2, 2, "400001", Utf8ToGbk("数据结构"), RowPhase::Resolving, 0, {}});
  form.Events().Series({1, 2, 2, "400001", Utf8ToGbk("数据结构"), RowPhase::Downloading, 0, {}});
  DownloadOneRow(form, "第3讲 栈", RowPhase::Done, 1, 2, 1);
  DownloadOneRow(form, "第4讲", RowPhase::Failed, 2, 2, 1);
  EXPECT_EQ(err.str(), "series 2 of 2: 数据结构 (400001)\n[1/2] 第3讲 栈  done\n[2/2] 第4讲  failed\n");
}

TEST(TerminalForm, AFailedRunSaysToRunAgainAndAWholeOneDoesNot) {
  for (const int failed : {0, 2}) {
    std::ostringstream err;
    TerminalForm form(err, Display::Lines);
    form.Events().Tell({NoticeKind::DownloadsEnded, {}, {}, failed});
    form.Events().Tell({NoticeKind::BatchEnded, {}, {}, failed});
    EXPECT_EQ(err.str(), failed == 0 ? ""
                                     : "run the same command again to download what is missing\n"
                                       "run the same command again to download what is missing\n");
  }
}

TEST(TerminalForm, OnATerminalTheLiveLineIsClosedBeforeAnythingElse) {
  std::ostringstream err;
  TerminalForm form(err, Display::Live, nullptr, [] { return 21; });
  form.ShowProgress("a.flv", EngineStat{true, 50, 100});
  form.Events().Tell({NoticeKind::ExportFinished, {}, {}, 0});
  form.SetCourseTitle(Utf8ToGbk("数据结构与算法分析"));
  RowEvent listed;
  listed.row = 0;
  listed.index = 1;
  form.Events().Row(listed);
  form.Say("3 saved; files in /a/long/folder/name\n");
  // Within 20 columns: the live line gives up the sizes, the status is cut, the summary wrapped.
  EXPECT_EQ(err.str(),
            "\ra.flv   50%\033[K\r\033[KExport finished!\n"
            "\rVideo titl…ss 1 read\033[K\r\033[K"
            "3 saved; files in /a\n/long/folder/name\n");
}

// Several episodes at once: progress of each row lands on that row, whatever order the rows'
// events come in, and the live line shows the run as a whole.
TEST(RunTally, EachRowKeepsItsOwnFiguresAndTheWholeIsEstimatedFromThem) {
  RunTally tally;
  tally.Start(4);
  tally.Begin({-1, 0});
  tally.Begin({-1, 1});
  tally.Progress({-1, 1}, 100, 400, 10);
  tally.Progress({-1, 0}, 300, 400, 30);
  tally.Progress({-1, 1}, 200, 400, 20);  // row 1 again: row 0's figures stay
  LiveStatus status = tally.Status("2 at once");
  EXPECT_EQ(status.position, 0);
  EXPECT_EQ(status.count, 4);
  EXPECT_EQ(status.received, 500);
  EXPECT_EQ(status.total, 1600);  // two not begun, taken at the size of those known
  EXPECT_DOUBLE_EQ(status.bytesPerSecond, 50);
  ASSERT_TRUE(status.secondsLeft);
  EXPECT_EQ(*status.secondsLeft, 22);
  tally.End({-1, 0}, 400);
  tally.End({-1, 1}, -1);  // failed: its bytes count no more
  status = tally.Status("0 at once");
  EXPECT_EQ(status.position, 2);
  EXPECT_EQ(status.received, 400);
  EXPECT_EQ(status.total, 1200);
  EXPECT_EQ(tally.UnderWay(), 0);
  // A batch's next series starts the count afresh; nothing known yet: no percentage.
  tally.Start(3);
  tally.Begin({2, 1});
  status = tally.Status("1 at once");
  EXPECT_EQ(status.position, 0);
  EXPECT_EQ(status.total, -1);
  EXPECT_EQ(PercentText(status.received, status.total), "");
}

TEST(TerminalForm, SeveralAtOnceShowTheRunAsAWholeFittedToTheWidth) {
  int columns = 200;
  std::ostringstream err;
  TerminalForm form(err, Display::Live, nullptr, [&columns] { return columns; });
  form.ShowRunAsWhole();
  const auto row = [&form](int index, RowPhase phase, std::int64_t bytes, double speed) {
    RowEvent event;
    event.row = index - 1;
    event.index = index;
    event.count = 200;
    event.title = Utf8ToGbk("第" + std::to_string(index) + "讲");
    event.phase = phase;
    event.bytes = bytes;
    event.total = 1 << 20;
    event.bytesPerSecond = speed;
    form.Events().Row(event);
  };
  for (int index = 1; index <= 4; ++index) row(index, RowPhase::Resolving, 0, 0);
  for (int index = 1; index <= 4; ++index) row(index, RowPhase::Downloading, 1 << 19, 5 << 20);
  columns = 61;
  row(3, RowPhase::Done, 1 << 20, 0);
  row(5, RowPhase::Resolving, 0, 0);
  const std::string text = err.str();
  // Before any ended: "[0/200]".
  EXPECT_NE(text.find("[0/200] 4 at once    0%    5.0 MB/s"), std::string::npos) << text;
  EXPECT_NE(text.find("[3/200] 第3讲  done\n"), std::string::npos) << text;  // a finished row keeps its line
  // One ended of 200, four under way (one not begun yet), at 15 MB/s together; no sizes.
  const std::string whole = "[1/200] 4 at once    1%   15.0 MB/s     0:13 left\033[K";
  EXPECT_EQ(text.substr(text.size() - whole.size()), whole) << text;
  columns = 21;
  row(5, RowPhase::Downloading, 0, 0);
  // Narrower: the line wrapped is erased, the title gives way and the percentage stays.
  const std::string narrow = "[1/200] 4 a…ce    1%\033[K";
  EXPECT_EQ(err.str().substr(err.str().size() - narrow.size()), narrow) << err.str();
}

TEST(ErrorLine, ALiveLineWrappedByANarrowerTerminalIsErasedWhole) {
  int columns = 80;
  std::ostringstream err;
  DrawLiveLine(err, std::string(50, 'x'), 50, [&] { return columns; });
  err.str("");
  WriteErrorText(err, "next\n");
  EXPECT_EQ(err.str(), "\r\033[Knext\n");  // it fitted: one row to clear

  DrawLiveLine(err, std::string(50, 'x'), 50, [&] { return columns; });
  columns = 20;  // now it takes three rows: up two, then clear to the end of the screen
  err.str("");
  EraseLiveLine(err);
  EXPECT_EQ(err.str(), "\r\033[2A\033[J");
  err.str("");
  EraseLiveLine(err);
  EXPECT_EQ(err.str(), "");  // nothing drawn any more
}

TEST(ErrorLine, WhereTheConsoleReadsNoEscapesTheLiveLineIsOverwrittenWithSpaces) {
  int columns = 80;
  std::ostringstream err;
  DrawLiveLine(err, "[1/2] abcdef", 12, [&] { return columns; }, EraseBy::Spaces);
  EXPECT_EQ(err.str(), "\r[1/2] abcdef");
  err.str("");
  // A shorter line covers the longer one's end with spaces: no blank moment between them.
  DrawLiveLine(err, "[1/2] ab", 8, [&] { return columns; }, EraseBy::Spaces);
  EXPECT_EQ(err.str(), "\r[1/2] ab    ");
  err.str("");
  WriteErrorText(err, "next\n");
  EXPECT_EQ(err.str(), "\r        \rnext\n");

  // Made narrower, the console does not wrap the line anew: spaces up to the last column but one,
  // since one in the last column would move the cursor to the next row.
  DrawLiveLine(err, std::string(50, 'x'), 50, [&] { return columns; }, EraseBy::Spaces);
  columns = 20;
  err.str("");
  DrawLiveLine(err, "short", 5, [&] { return columns; }, EraseBy::Spaces);
  EXPECT_EQ(err.str(), "\rshort" + std::string(14, ' '));
  err.str("");
  EraseLiveLine(err);
  EXPECT_EQ(err.str(), "\r     \r");

  // The whole form, as it runs there: not one escape sequence.
  err.str("");
  {
    TerminalForm form(err, Display::Live, nullptr, [] { return 40; }, EraseBy::Spaces);
    form.ShowProgress("a.flv", EngineStat{true, 50, 100});
    form.Events().Tell({NoticeKind::ExportFinished, {}, {}, 0});
    form.ShowProgress("b.flv", EngineStat{true, 10, 100});
  }
  EXPECT_EQ(err.str().find('\033'), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("Export finished!\n"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().back(), '\r');  // closed: the prompt starts on a cleared row
}

TEST(TerminalForm, ALiveLineLeftOpenIsClosedWhenTheFormGoes) {
  std::ostringstream err;
  {
    TerminalForm form(err, Display::Live, nullptr, [] { return 80; });
    form.Events().Tell({NoticeKind::SearchPage, {}, {}, 1});
  }
  EXPECT_EQ(err.str(), "\rReading result page 1 of the keyword\033[K\r\033[K");
}

TEST(TerminalForm, QuietSaysOnlyWhatTheCommandSays) {
  std::ostringstream err;
  TerminalForm form(err, Display::Quiet, nullptr, [] { return 80; });
  DownloadOneRow(form, "第1讲", RowPhase::Failed);
  form.Events().Tell({NoticeKind::SearchPage, {}, {}, 1});
  form.ShowProgress("a.flv", EngineStat{true, 50, 100});
  form.Events().Tell({NoticeKind::ExportFinished, {}, {}, 0});
  form.Say("failed: 第1讲: HTTP status 404\n1 failed\n");
  EXPECT_EQ(err.str(), "failed: 第1讲: HTTP status 404\n1 failed\n");
}

TEST(TerminalForm, InterruptEndsTheNextWaitAndAWaitUnderWay) {
  std::ostringstream err;
  CancelToken cancel;
  TerminalForm form(err, Display::Lines, &cancel);
  EXPECT_TRUE(form.Wait(0));
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel.Cancel();
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(form.Wait(60'000));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  later.join();
  EXPECT_FALSE(form.Wait(0));
  EXPECT_TRUE(form.RunCancel().Cancelled());
}

}  // namespace
}  // namespace lecdl
