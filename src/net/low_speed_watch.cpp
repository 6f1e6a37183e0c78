#include "net/low_speed_watch.h"

namespace lecdl {

LowSpeedWatch::LowSpeedWatch(long minBytes, std::chrono::milliseconds window, Clock::time_point start)
    : minBytes_(minBytes), window_(window) {
  samples_.push_back({start, 0});
}

bool LowSpeedWatch::TooSlow(Clock::time_point now, std::int64_t receivedTotal) {
  if (minBytes_ <= 0 || window_.count() <= 0) return false;
  if (receivedTotal != samples_.back().total) samples_.push_back({now, receivedTotal});
  const Clock::time_point windowStart = now - window_;
  if (samples_.front().at > windowStart) return false;  // the first window is not over yet
  // Keep the last sample at or before the window's start: the count then was its total.
  while (samples_.size() > 1 && samples_[1].at <= windowStart) samples_.pop_front();
  return receivedTotal - samples_.front().total < minBytes_;
}

}  // namespace lecdl
