// A soak: many episodes downloaded through faults drawn at random (cuts, resets of the stream,
// errors, stalls, ignored ranges, chunked and slow answers), each allowed to hit once or twice;
// the commands are run again until every row is complete, and every file must then be
// byte-exact. Bounded by LECDL_SOAK_SECONDS (default 60); prints what it did.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "../download/download_fixture.h"
#include "engine/control_file.h"
#include "ops/runner.h"
#include "faults.h"

namespace lecdl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int SoakSeconds() {
  const char* text = std::getenv("LECDL_SOAK_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 60;
}

class Soak : public DownloadTest {
 protected:
  demo::FaultSpec RandomFault(std::mt19937& random, std::int64_t size) {
    demo::FaultSpec fault;
    fault.times = 1 + static_cast<int>(random() % 2);
    fault.hold_seconds = 1;
    switch (random() % 7) {
      case 0: fault.kind = demo::FaultKind::kCut; fault.arg = static_cast<std::int64_t>(random() % size); break;
      case 1: fault.kind = demo::FaultKind::kCut; fault.arg = -1; break;  // all but the last byte
      case 2: fault.kind = demo::FaultKind::kStatus; fault.arg = random() % 2 ? 500 : 503; break;
      case 3: fault.kind = demo::FaultKind::kStall; fault.arg = static_cast<std::int64_t>(random() % size); break;
      case 4: fault.kind = demo::FaultKind::kIgnoreRange; break;
      case 5: fault.kind = demo::FaultKind::kChunked; break;
      default: fault.kind = demo::FaultKind::kSlow; fault.arg = 2'000'000; break;
    }
    return fault;
  }
};

TEST_F(Soak, EveryEpisodeEndsByteExactThroughRandomFaults) {
  const auto deadline = Clock::now() + std::chrono::seconds(SoakSeconds());
  const demo::Series& series = *demo::FindSeries(demo::ids::kLong);
  const int episodes = static_cast<int>(series.episodes.size());
  std::mt19937 random(20261212);
  settings_.task.maxRetries = 3;
  settings_.task.receiveTimeoutMs = 500;
  settings_.task.retryBaseMs = 20;
  settings_.pollMs = 100;

  int first = 1, faults = 0, commands = 0, verified = 0;
  while (first <= episodes && Clock::now() < deadline) {
    const int last = std::min(episodes, first + 19);
    for (int n = first; n <= last; ++n) {
      if (random() % 4 == 0) continue;  // some episodes are left alone
      const std::string playId = demo::PlayId(series, n);
      const std::int64_t size = series.episodes[static_cast<size_t>(n) - 1].size;
      server_.Site().AddFault(playId, RandomFault(random, size));
      ++faults;
      if (random() % 3 == 0) {  // and some meet a second fault after the first
        server_.Site().AddFault(playId, RandomFault(random, size));
        ++faults;
      }
    }
    form_.Tick(CheckBox::RangeOption, true);
    form_.SetText(TextBox::RangeFirst, std::to_string(first));
    form_.SetText(TextBox::RangeLast, std::to_string(last));
    ReadSeriesOf(demo::ids::kLong);
    ASSERT_EQ(form_.RowCount(ListControl::Episodes), last - first + 1);

    // Run again until every row is complete; a fault hits at most twice per request kind.
    for (int pass = 0; pass < 4; ++pass) {
      DownloadAll(form_, engine_, settings_);
      ++commands;
      const auto texts = ProgressColumn();
      if (std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return t == "下载结束"; })) break;
    }
    const fs::path folder = SaveDir() / GbkToUtf8(form_.CourseTitle());
    for (int n = first; n <= last; ++n) {
      const fs::path file = folder / (series.episodes[static_cast<size_t>(n) - 1].title + ".flv");
      EXPECT_TRUE(test::ReadAll(file) == VideoOf(demo::ids::kLong, n)) << file;
      EXPECT_FALSE(fs::exists(PartPathFor(file))) << file;
      ++verified;
    }
    EXPECT_EQ(ProgressColumn(), std::vector<std::string>(static_cast<size_t>(last - first + 1), "下载结束"));
    server_.Site().ClearFaults();
    first = last + 1;
  }
  std::printf("soak: %d files byte-exact, %d faults injected, %d download commands\n", verified, faults, commands);
  EXPECT_GT(verified, 0);
}

}  // namespace
}  // namespace lecdl
