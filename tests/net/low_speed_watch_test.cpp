// The sliding low-speed bound on synthetic times: when a transfer whose bytes arrive on a given
// schedule is first judged too slow, polled every 100 ms as the transfer loop polls it.

#include "net/low_speed_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace lecdl {
namespace {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

// Bytes received in total by a given time since the start.
using Schedule = std::function<std::int64_t(Ms)>;

// `bytes` every `period`, the first burst one period after the start.
Schedule Bursts(std::int64_t bytes, Ms period) {
  return [=](Ms t) { return bytes * (t / period); };
}

// The first poll at which the watch says "too slow", within `horizon`.
std::optional<Ms> FirstTooSlow(long minBytes, Ms window, const Schedule& received, Ms horizon) {
  const LowSpeedWatch::Clock::time_point start{};
  LowSpeedWatch watch(minBytes, window, start);
  for (Ms t{0}; t <= horizon; t += 100ms) {
    if (watch.TooSlow(start + t, received(t))) return t;
  }
  return std::nullopt;
}

TEST(LowSpeedWatch, EndsWhenSomeWindowHoldsTooFewBytes) {
  struct Case {
    const char* name;
    long minBytes;
    Ms window;
    Schedule received;
    std::optional<Ms> endsAt;  // nullopt: never within the horizon
  };
  const Case cases[] = {
      {"nothing ever: one window", 1024, 60s, [](Ms) { return 0; }, 60s},
      // A rate averaged over a few seconds restarts at each burst; the window does not.
      {"100 bytes every 50 s: one window", 1024, 60s, Bursts(100, 50s), 60s},
      {"100 bytes every 0.4 s, 1 s window", 1024, 1s, Bursts(100, 400ms), 1s},
      {"600 bytes every 0.4 s, 1 s window: always enough", 1024, 1s, Bursts(600, 400ms), std::nullopt},
      {"2000 bytes every 50 s: some window holds one burst at least", 1024, 60s, Bursts(2000, 50s), std::nullopt},
      // Each burst is enough for the window it is in, but a window fits between two bursts.
      {"2000 bytes at 10 s, 80 s, 150 s...: the first gap ends it", 1024, 60s,
       [](Ms t) { return 2000 * ((t + 60s) / 70s); }, 70s},
      {"fast, then silent: one window after the last byte", 1024, 10s,
       [](Ms t) { return t < 5s ? std::int64_t{100'000} * (t / 100ms) : std::int64_t{5'000'000}; }, 15s},
      {"exactly the bound per window is enough", 1000, 1s, Bursts(1000, 1s), std::nullopt},
      {"one byte short of the bound per window", 1000, 1s, Bursts(999, 1s), 1s},
      {"a bound of 0 bytes is off", 0, 1s, [](Ms) { return 0; }, std::nullopt},
      {"a window of 0 is off", 1024, 0s, [](Ms) { return 0; }, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Ms> endsAt = FirstTooSlow(c.minBytes, c.window, c.received, 300s);
    if (!c.endsAt) {
      EXPECT_FALSE(endsAt) << c.name << ": ended at " << endsAt->count() << " ms";
      continue;
    }
    ASSERT_TRUE(endsAt) << c.name << ": never ended";
    // Polled every 100 ms: seen at the poll on or after the moment, never before it.
    EXPECT_GE(*endsAt, *c.endsAt) << c.name;
    EXPECT_LE(*endsAt, *c.endsAt + 100ms) << c.name;
  }
}

TEST(LowSpeedWatch, HeldBytesCountOnlyForTheWindowTheyArrivedIn) {
  // 5000 bytes at 1 s, then nothing: enough for every window that holds 1 s, not after.
  const LowSpeedWatch::Clock::time_point start{};
  LowSpeedWatch watch(1024, 10s, start);
  EXPECT_FALSE(watch.TooSlow(start + 1s, 5000));
  EXPECT_FALSE(watch.TooSlow(start + 10s, 5000));
  EXPECT_FALSE(watch.TooSlow(start + 10900ms, 5000));
  EXPECT_TRUE(watch.TooSlow(start + 11s, 5000));
  // Bytes that come later start a new count: the window before them still held too few.
  EXPECT_TRUE(watch.TooSlow(start + 12s, 5500));
  EXPECT_FALSE(watch.TooSlow(start + 13s, 7000));
}

}  // namespace
}  // namespace lecdl
