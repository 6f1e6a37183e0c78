#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "cli/progress_meter.h"
#include "cli/terminal_form.h"
#include "ops/search.h"
#include "text/encoding.h"

namespace lecdl {
namespace {

using namespace std::chrono_literals;

TEST(ProgressMeter, SpeedAndTimeLeftFromSamples) {
  ProgressMeter meter;
  const auto start = ProgressMeter::Clock::time_point{};
  meter.Sample(0, start);
  EXPECT_EQ(meter.BytesPerSecond(), 0);  // no speed before a second sample
  EXPECT_FALSE(meter.SecondsLeft(0, 4 << 20));
  meter.Sample(1 << 20, start + 1s);
  EXPECT_EQ(meter.BytesPerSecond(), 1 << 20);
  EXPECT_EQ(meter.SecondsLeft(1 << 20, 4 << 20), 3);
  EXPECT_FALSE(meter.SecondsLeft(1 << 20, -1));  // size unknown
  meter.Sample(512, start + 2s);  // the transfer started over: no speed from a negative step
  EXPECT_EQ(meter.BytesPerSecond(), 1 << 20);
  meter.Reset();
  EXPECT_EQ(meter.BytesPerSecond(), 0);
}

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

// The form as `lecdl download` drives it: a row loads, shows progress, ends.
void DownloadOneRow(TerminalForm& form, const char* title, const char* end) {
  const int row = form.AppendRow(ListControl::Episodes);
  form.SetCell(ListControl::Episodes, row, 0, Utf8ToGbk(title));
  form.SetCell(ListControl::Episodes, row, 2, Utf8ToGbk("等待处理"));
  form.SetCell(ListControl::Episodes, row, 2, Utf8ToGbk("正在加载"));
  form.SetCell(ListControl::Episodes, row, 2, "12.5%");
  form.SetCell(ListControl::Episodes, row, 2, Utf8ToGbk(end));
}

TEST(TerminalForm, OffATerminalOneLinePerFinishedRowAndNoCarriageReturn) {
  std::ostringstream err;
  TerminalForm form(err, Display::Lines);
  form.PlanRows(2);
  DownloadOneRow(form, "第1讲\t绪论", "下载结束");
  DownloadOneRow(form, "第2讲", "下载失败");
  form.SetLabel(Label::UsageLine, "x");
  form.SetLabel(Label::SearchProgress, Utf8ToGbk("第1页"));
  form.SetLabel(Label::SearchProgress, Utf8ToGbk("第1页"));
  form.ShowMessage(Utf8ToGbk("搜索完成！共搜索到资源3个资源！"), Utf8ToGbk("提示"), MessageButtons::Ok);
  form.SetLabel(Label::ResultCount, Utf8ToGbk("共搜索到资源3个资源！"));  // the count is said once
  // In-process the messages are English (no Chinese locale chosen).
  EXPECT_EQ(err.str(), "[1/2] 第1讲 绪论  done\n[2/2] 第2讲  failed\n第1页\nSearch finished! 3 series found\n");
}

// A failure's box: its lead and its cause both in the run's language, never the window's
// Chinese cause inside an English line.
TEST(TerminalForm, AFailureBoxSaysItsCauseInTheRunsLanguage) {
  std::ostringstream err;
  TerminalForm form(err, Display::Lines);
  form.ShowFailure(Utf8ToGbk("目录页面读取失败！"), Cause(CauseCode::HostNotFound), Utf8ToGbk("提示"));
  form.ShowFailure(Utf8ToGbk("导出失败："), SystemCause("/s/列表.txt: No such file or directory"), Utf8ToGbk("提示"));
  EXPECT_EQ(err.str(),
            "The series page could not be read! Couldn't resolve host name\n"
            "Export failed: /s/列表.txt: No such file or directory\n");
}

TEST(TerminalForm, BatchEpisodesAreRowsOfTheirSeries) {
  std::ostringstream err;
  TerminalForm form(err, Display::Lines);
  form.PlanRows(2);
  for (int row = 0; row < 2; ++row) form.AppendRow(ListControl::SearchResults);
  form.SetCell(ListControl::SearchResults, 1, kSearchProgress, Utf8ToGbk("正在下载"));
  form.SetLabel(Label::SearchProgress, Utf8ToGbk("正在下载 第3讲 栈进度 50%"));
  form.SetLabel(Label::SearchProgress, Utf8ToGbk("  第3个视频下载成功！"));
  form.SetCell(ListControl::SearchResults, 1, kSearchProgress, Utf8ToGbk("正在下载"));
  form.SetLabel(Label::SearchProgress, Utf8ToGbk("  第4个视频下载失败！"));  // no progress: no title seen
  EXPECT_EQ(err.str(), "[2/2] 第3讲 栈  done\n[2/2] episode 4  failed\n");
}

TEST(TerminalForm, OnATerminalTheLiveLineIsClosedBeforeAnythingElse) {
  std::ostringstream err;
  TerminalForm form(err, Display::Live, nullptr, [] { return 21; });
  form.ShowProgress("a.flv", 50, 100);
  form.ShowMessage("done", "", MessageButtons::Ok);
  form.SetLabel(Label::SeriesStatus, Utf8ToGbk("视频标题：数据结构与算法分析  获取第1个下载地址成功！"));
  form.Say("3 saved; files in /a/long/folder/name\n");
  // Within 20 columns: the live line gives up the sizes, the status is cut, the summary wrapped.
  EXPECT_EQ(err.str(),
            "\ra.flv   50%\033[K\r\033[Kdone\n"
            "\rVideo titl…ss 1 read\033[K\r\033[K"
            "3 saved; files in /a\n/long/folder/name\n");
}

TEST(TerminalForm, ALiveLineLeftOpenIsClosedWhenTheFormGoes) {
  std::ostringstream err;
  {
    TerminalForm form(err, Display::Live, nullptr, [] { return 80; });
    form.SetLabel(Label::SeriesStatus, "reading");
  }
  EXPECT_EQ(err.str(), "\rreading\033[K\r\033[K");
}

TEST(TerminalForm, QuietSaysOnlyWhatTheCommandSays) {
  std::ostringstream err;
  TerminalForm form(err, Display::Quiet, nullptr, [] { return 80; });
  DownloadOneRow(form, "第1讲", "下载失败");
  form.SetLabel(Label::SeriesStatus, "reading");
  form.ShowProgress("a.flv", 50, 100);
  form.ShowMessage("done", "", MessageButtons::Ok);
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
