#pragma once

// The "too slow" bound of a fetch: fewer than `minBytes` arrived in some `window`. The window
// slides over the whole transfer, so a server that sends a burst now and then, each burst
// spaced wider than the window, is still ended (a rate averaged over the last few seconds would
// restart at every burst).

#include <chrono>
#include <cstdint>
#include <deque>

namespace lecdl {

class LowSpeedWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // A window or byte count of 0 or less turns the watch off.
  LowSpeedWatch(long minBytes, std::chrono::milliseconds window, Clock::time_point start);

  // Takes the total received so far; true when the last full window held fewer than minBytes.
  bool TooSlow(Clock::time_point now, std::int64_t receivedTotal);

 private:
  struct Sample {
    Clock::time_point at;
    std::int64_t total;
  };
  long minBytes_;
  std::chrono::milliseconds window_;
  std::deque<Sample> samples_;  // oldest first; the first one is at or before now - window
};

}  // namespace lecdl
