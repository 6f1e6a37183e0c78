#pragma once

// The speed of a transfer from samples of the bytes it holds, and the time it has left.

#include <chrono>
#include <cstdint>
#include <optional>

namespace lecdl {

class SpeedMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts a new transfer: forgets the speed of the last one.
  void Reset();
  // Takes the bytes held by `now`.
  void Sample(std::int64_t received, Clock::time_point now = Clock::now());
  // Bytes a second, 0 until two samples are far enough apart.
  double BytesPerSecond() const { return bytesPerSecond_; }

 private:
  bool started_ = false;
  Clock::time_point lastTime_{};
  std::int64_t lastReceived_ = 0;
  double bytesPerSecond_ = 0;
};

// Seconds until `total` at `bytesPerSecond`; nullopt while the speed or the size is unknown.
std::optional<std::int64_t> SecondsLeft(std::int64_t received, std::int64_t total, double bytesPerSecond);

}  // namespace lecdl
