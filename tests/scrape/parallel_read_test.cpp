// Reading a series with several fetches in flight: the window sees what a one-at-a-time read shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "catalog.h"
#include "ops/series_reader.h"
#include "site_fixture.h"
#include "support/test_server.h"

namespace lecdl {
namespace {

// Everything a read writes into the window, in order. The usage totals are kept apart: the counter
// runs beside the reading, so when its answers come is not fixed, only that every row is counted.
struct Trace {
  std::vector<std::string> events;
  std::vector<long long> usageTotals;
  long long usageBefore = 0;
  long long usageAfter = 0;
  size_t rows = 0;
};

class ParallelReadTest : public SiteTest {
 protected:
  using SiteTest::SiteTest;

  Trace ReadTraced(const char* seriesId, const char* first, const char* last, int jobs) {
    Trace trace;
    trace.usageBefore = server_.Site().UsageCount();
    MemoryForm form;
    form.SetText(TextBox::SeriesAddress, Site() + "/serie_" + seriesId + ".shtml");
    form.Tick(CheckBox::RangeOption, first != nullptr);
    form.SetText(TextBox::RangeFirst, first ? first : "");
    form.SetText(TextBox::RangeLast, last ? last : "");
    form.onLabel = [&](Label label, const std::string& text) {
      if (label == Label::UsageLine) {
        trace.usageTotals.push_back(std::stoll(text.substr(UsageTotalStart())));
      } else {
        trace.events.push_back("label " + std::to_string(static_cast<int>(label)) + " " + GbkToUtf8(text));
      }
    };
    form.onCell = [&](ListControl, int row, int column, const std::string& text) {
      trace.events.push_back("cell " + std::to_string(row) + "," + std::to_string(column) + " " + GbkToUtf8(text));
    };
    form.onMessage = [&](const ShownMessage& m) { trace.events.push_back("message " + GbkToUtf8(m.text)); };
    form.onWait = [&](int ms) {
      trace.events.push_back("wait " + std::to_string(ms));
      return true;
    };
    ReadSeries(form, hosts_, jobs);
    trace.usageAfter = server_.Site().UsageCount();
    trace.rows = form.Rows(ListControl::Episodes).size();
    return trace;
  }

  // Where the digits of a usage line start.
  static size_t UsageTotalStart() { return UsageLineText("").find(G("次资源")); }

  // Every row counted once, and the usage line left at the last total.
  static void ExpectEveryRowCounted(const Trace& trace, const std::string& where) {
    EXPECT_EQ(trace.usageAfter - trace.usageBefore, static_cast<long long>(trace.rows)) << where;
    if (trace.rows > 0) {
      ASSERT_FALSE(trace.usageTotals.empty()) << where;
      EXPECT_EQ(trace.usageTotals.back(), trace.usageAfter) << where;
    }
    EXPECT_TRUE(std::is_sorted(trace.usageTotals.begin(), trace.usageTotals.end())) << where;
  }
};

TEST_F(ParallelReadTest, SameRowsTextsAndSkipsAsOneAtATime) {
  struct Case {
    const char* series;
    const char* first;  // nullptr: the range option is off
    const char* last;
  };
  const Case cases[] = {
      {demo::ids::kForeign, nullptr, nullptr},     // position 3 links another series
      {demo::ids::kForeign, "2", "4"},
      {demo::ids::kBrokenAddr, nullptr, nullptr},  // address pages without a video, short, naming a missing file
      {demo::ids::kEscaped, nullptr, nullptr},
      {demo::ids::kUpperCase, "2", "9"},
      {demo::ids::kLong, "7", "150"},
      {demo::ids::kLong, "x", "y"},
      {demo::ids::kEmpty, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const Trace alone = ReadTraced(c.series, c.first, c.last, 1);
    ASSERT_FALSE(alone.events.empty());
    ExpectEveryRowCounted(alone, c.series);
    for (const int jobs : {2, 3, 8}) {
      const Trace parallel = ReadTraced(c.series, c.first, c.last, jobs);
      const std::string where = std::string(c.series) + " " + (c.first ? c.first : "-") + " jobs " + std::to_string(jobs);
      EXPECT_EQ(parallel.events, alone.events) << where;
      ExpectEveryRowCounted(parallel, where);
    }
  }
}

TEST_F(ParallelReadTest, RangeEditTakesEffectAtMostJobsLinksLater) {
  for (const int jobs : {1, 4, 8}) {
    form_.Tick(CheckBox::RangeOption, true);
    form_.SetText(TextBox::RangeFirst, "1");
    form_.SetText(TextBox::RangeLast, "200");
    int waits = 0;
    form_.onWait = [&](int) {
      if (++waits == 3) form_.SetText(TextBox::RangeLast, "2");  // narrowed after the second row
      return true;
    };
    form_.SetText(TextBox::SeriesAddress, Site() + "/serie_" + demo::ids::kLong + ".shtml");
    ReadSeries(form_, hosts_, jobs);
    const auto& rows = form_.Rows(ListControl::Episodes);
    EXPECT_GE(rows.size(), 2u) << jobs;
    EXPECT_LE(rows.size(), 2u + static_cast<size_t>(jobs)) << jobs;
    const auto& episodes = demo::FindSeries(demo::ids::kLong)->episodes;
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(GbkToUtf8(rows[i].cells[0]), episodes[i].title);
  }
  form_.onWait = nullptr;
}

class SlowSiteReadTest : public ParallelReadTest {
 protected:
  SlowSiteReadTest() : ParallelReadTest(Options()) {}
  static demo::SiteOptions Options() {
    demo::SiteOptions options = Ephemeral();
    options.latency_ms = 15;
    return options;
  }
};

TEST_F(SlowSiteReadTest, RequestsInFlightStayWithinTheJobsOverKeptConnections) {
  for (const int jobs : {1, 3, 8}) {
    server_.Site().Log().Clear();
    const Trace trace = ReadTraced(demo::ids::kLong, "1", "40", jobs);
    const size_t most = server_.Site().Log().MostAtOnce();
    EXPECT_LE(most, 2u * static_cast<size_t>(jobs)) << jobs << ": the fetches, and as many counts beside them";
    if (jobs > 1) {
      EXPECT_GT(most, 1u) << jobs << ": fetches overlap";
    }
    EXPECT_EQ(trace.usageAfter - trace.usageBefore, 40);
    // The series page on a connection of its own, then one kept connection per job and per counter.
    EXPECT_LE(server_.Site().Log().Connections(), 1u + 2u * static_cast<size_t>(jobs)) << jobs;
  }
}

TEST_F(SlowSiteReadTest, CancellingStopsFetchingAhead) {
  int waits = 0;
  form_.onWait = [&](int) { return ++waits < 4; };  // cancelled after the third row
  form_.SetText(TextBox::SeriesAddress, Site() + "/serie_" + demo::ids::kLong + ".shtml");
  ReadSeries(form_, hosts_, 8);
  EXPECT_EQ(form_.Rows(ListControl::Episodes).size(), 3u);
  EXPECT_TRUE(form_.messages.empty());
  const size_t addressPages = Requests("/videourl_").size();
  EXPECT_LE(addressPages, 3u + 8u);
  EXPECT_LE(server_.Site().UsageCount() - demo::SiteOptions().usage_start, 3 + 8);
}

// An address page that never comes must not hold up a cancelled read: the fetch is ended.
TEST(ParallelReadCancel, EndsAFetchThatHangs) {
  test::TestServer server;
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  std::string links;
  for (int n = 1; n <= 3; ++n) {
    links += "<li><a title=\"E" + std::to_string(n) + "\" href=\"/play_77_" + std::to_string(n) + ".shtml\" target=";
  }
  server.Text("/serie_77.shtml", "<div class=\"smode clearfix\">" + links + "<div class=\"dmode clearfix\">");
  server.Text("/videourl_77_1.shtml", "<a href=\"http://v.cn/v/77_1.flv\">");
  server.Stall("/videourl_77_2.shtml", "");
  server.Text("/videourl_77_3.shtml", "<a href=\"http://v.cn/v/77_3.flv\">");
  server.Text("/down/usage/count.php", "");
  Hosts hosts;
  hosts.site = hosts.video = hosts.stats = host;
  MemoryForm form;
  form.SetText(TextBox::SeriesAddress, "http://" + host + "/serie_77.shtml");
  int waits = 0;
  form.onWait = [&](int) { return ++waits < 2; };  // cancelled after the first row

  auto read = std::async(std::launch::async, [&] { ReadSeries(form, hosts, 8); });
  // The stalled answer lasts until the server stops; a read that waited for it would overrun.
  ASSERT_EQ(read.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the hanging fetch was not ended";
  EXPECT_EQ(form.Rows(ListControl::Episodes).size(), 1u);
}

}  // namespace
}  // namespace lecdl
