#include "engine/rate_limit.h"

#include <algorithm>
#include <thread>

namespace lecdl {

namespace {

// How late a stop is seen during a wait.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

}  // namespace

RateLimit::RateLimit(std::int64_t bytesPerSecond, const std::atomic<bool>* stop)
    : rate_(std::max<std::int64_t>(0, bytesPerSecond)),
      // An eighth of a second's worth: small enough that a short file is held to the rate too.
      burst_(static_cast<double>(std::max<std::int64_t>(1, rate_ / 8))),
      stop_(stop),
      tokens_(burst_),
      refilled_(Clock::now()),
      lastWaitEnd_(refilled_) {}

void RateLimit::Refill(Clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - refilled_).count();
  refilled_ = now;
  tokens_ = std::min(burst_, tokens_ + seconds * static_cast<double>(rate_));
}

void RateLimit::Take(std::size_t bytes) {
  if (!On()) return;
  Refill(Clock::now());
  tokens_ -= static_cast<double>(bytes);
  if (tokens_ >= 0) return;
  while (tokens_ < 0 && !(stop_ != nullptr && stop_->load())) {
    const auto owed = std::chrono::duration<double>(-tokens_ / static_cast<double>(rate_));
    std::this_thread::sleep_for(std::min<std::chrono::duration<double>>(owed, kWaitSlice));
    Refill(Clock::now());
  }
  lastWaitEnd_ = Clock::now();
}

}  // namespace lecdl
