#pragma once

// The speed limit of one download, shared by all its connections: a token bucket that the body
// callbacks draw from, waiting when it runs dry. libcurl's own receive limit lets a loopback
// download through at full speed (socket buffers and the first bursts escape it), so the limit
// is kept here, on the bytes as they are delivered.
//
// Used from the download's one worker thread (all its connections run there).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace lecdl {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;

  // `bytesPerSecond` of 0 or less: no limit. A wait ends within 50 ms once `stop` is set.
  RateLimit(std::int64_t bytesPerSecond, const std::atomic<bool>* stop);

  bool On() const { return rate_ > 0; }
  // The rate itself, for sizing receive buffers.
  std::int64_t BytesPerSecond() const { return rate_; }

  // Counts `bytes` as received, then waits until they fit the rate.
  void Take(std::size_t bytes);

  // When the last wait ended: time the limit held a transfer back is no stall of any connection.
  Clock::time_point LastWaitEnd() const { return lastWaitEnd_; }

 private:
  void Refill(Clock::time_point now);

  const std::int64_t rate_;
  const double burst_;  // the most that may arrive at once after a quiet spell
  const std::atomic<bool>* const stop_;
  double tokens_;
  Clock::time_point refilled_;
  Clock::time_point lastWaitEnd_;
};

}  // namespace lecdl
