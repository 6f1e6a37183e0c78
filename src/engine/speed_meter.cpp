#include "engine/speed_meter.h"

namespace lecdl {

void SpeedMeter::Reset() {
  started_ = false;
  bytesPerSecond_ = 0;
}

void SpeedMeter::Sample(std::int64_t received, Clock::time_point now) {
  if (!started_ || received < lastReceived_) {  // a new transfer, or one that started over
    started_ = true;
    lastTime_ = now;
    lastReceived_ = received;
    return;
  }
  const double seconds = std::chrono::duration<double>(now - lastTime_).count();
  if (seconds <= 0.05) return;
  const double sample = static_cast<double>(received - lastReceived_) / seconds;
  // A moving average keeps the figure readable when samples jitter.
  bytesPerSecond_ = bytesPerSecond_ == 0 ? sample : 0.7 * bytesPerSecond_ + 0.3 * sample;
  lastTime_ = now;
  lastReceived_ = received;
}

std::optional<std::int64_t> SecondsLeft(std::int64_t received, std::int64_t total, double bytesPerSecond) {
  if (bytesPerSecond <= 0 || total <= 0 || received > total) return std::nullopt;
  return static_cast<std::int64_t>(static_cast<double>(total - received) / bytesPerSecond + 0.5);
}

}  // namespace lecdl
