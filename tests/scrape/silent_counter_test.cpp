// A counter host that takes the connection and never answers: the rows of a read come as fast as
// with a healthy counter, the read's end waits at most 2 s for it, and a cancel during that wait
// ends the read at once.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "catalog.h"
#include "ops/series_reader.h"
#include "site_fixture.h"
#include "support/poll_until.h"
#include "support/silent_server.h"

namespace lecdl {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class SilentCounterTest : public SiteTest {
 protected:
  struct Timing {
    double lastRow = 0;  // seconds from the start to the last row's last cell
    double total = 0;    // seconds from the start to the end of the read
    RunOutcome outcome;
  };

  Timing Read(const char* seriesId) {
    MemoryForm form;
    form.SetText(TextBox::SeriesAddress, Site() + "/serie_" + seriesId + ".shtml");
    const auto started = Clock::now();
    Clock::time_point lastCell = started;
    form.onCell = [&](ListControl, int, int column, const std::string&) {
      if (column == 2) lastCell = Clock::now();
    };
    Timing timing;
    timing.outcome = ReadSeries(form, hosts_);
    timing.total = Seconds(Clock::now() - started);
    timing.lastRow = Seconds(lastCell - started);
    EXPECT_EQ(form.Rows(ListControl::Episodes).size(), demo::FindSeries(seriesId)->episodes.size());
    usageLine_ = form.LabelText(Label::UsageLine);
    return timing;
  }

  std::string usageLine_;
};

TEST_F(SilentCounterTest, RowsComeAtOnceAndTheEndWaitsAtMostTwoSeconds) {
  const Timing healthy = Read(demo::ids::kExampleA);
  EXPECT_FALSE(usageLine_.empty());

  test::SilentServer silent;
  hosts_.stats = silent.HostPort();
  const Timing hung = Read(demo::ids::kExampleA);
  EXPECT_TRUE(hung.outcome.Succeeded()) << "the counter is no part of the rows";
  EXPECT_LT(hung.lastRow, healthy.lastRow + 1.0) << "the rows waited for the counter";
  EXPECT_LT(hung.total, healthy.total + 2.0 + 1.5) << "bound: 2 s more than a healthy read";
  EXPECT_EQ(usageLine_, "") << "no answer, no usage line";
  EXPECT_GE(silent.Accepted(), 1);
  // The request left outstanding is ended with the read, not left to its own time-out.
  test::PollUntil([&] { return silent.ClosedByClient() >= silent.Accepted(); }, 2s, 20ms);
  EXPECT_EQ(silent.ClosedByClient(), silent.Accepted());
  std::cout << "healthy read " << healthy.total << " s, with a silent counter " << hung.total << " s\n";
}

TEST_F(SilentCounterTest, ACancelWhileWaitingForTheCounterEndsTheReadAtOnce) {
  test::SilentServer silent;
  hosts_.stats = silent.HostPort();
  form_.SetText(TextBox::SeriesAddress, Site() + "/serie_" + demo::ids::kExampleA + ".shtml");
  const size_t episodes = demo::FindSeries(demo::ids::kExampleA)->episodes.size();
  // Cancels a moment after the last row, while the read waits for the counter's answers.
  std::thread canceller;
  Clock::time_point cancelledAt;
  form_.onCell = [&](ListControl, int row, int column, const std::string&) {
    if (column != 2 || static_cast<size_t>(row) + 1 != episodes) return;
    canceller = std::thread([&] {
      std::this_thread::sleep_for(300ms);
      cancelledAt = Clock::now();
      form_.RunCancel().Cancel();
    });
  };
  const RunOutcome outcome = ReadSeries(form_, hosts_);
  const auto ended = Clock::now();
  ASSERT_TRUE(canceller.joinable()) << "the last row never came";
  canceller.join();
  EXPECT_LT(Seconds(ended - cancelledAt), 1.2) << "bound: 0.5 s";
  EXPECT_EQ(outcome.end, RunEnd::Cancelled);
  EXPECT_EQ(form_.Rows(ListControl::Episodes).size(), episodes) << "the rows read are kept";
  EXPECT_TRUE(form_.messages.empty()) << "no closing message after a cancel";
}

}  // namespace
}  // namespace lecdl
