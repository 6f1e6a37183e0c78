#pragma once

// Speed of a transfer from samples of its received bytes, and the texts of the live line's
// figures.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace lecdl {

class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts a new transfer: forgets the speed of the last one.
  void Reset();
  // Takes the bytes received by `now`.
  void Sample(std::int64_t received, Clock::time_point now = Clock::now());
  // Bytes a second, 0 until two samples are far enough apart.
  double BytesPerSecond() const { return bytesPerSecond_; }
  // Seconds until `total` at the current speed; nullopt while speed or size are unknown.
  std::optional<std::int64_t> SecondsLeft(std::int64_t received, std::int64_t total) const;

 private:
  bool started_ = false;
  Clock::time_point lastTime_{};
  std::int64_t lastReceived_ = 0;
  double bytesPerSecond_ = 0;
};

// "3.1 MB" style sizes: B, KB, MB, GB with one decimal above bytes.
std::string HumanBytes(double bytes);
// " 45%" (four columns, so the line does not jitter); "" for an unknown total.
std::string PercentText(std::int64_t received, std::int64_t total);
// "1.2/3.4 MB": both in the unit of the total; the received bytes alone for an unknown total.
std::string SizePairText(std::int64_t received, std::int64_t total);
// "0:07", "12:30", "1:02:03".
std::string DurationText(std::int64_t seconds);

}  // namespace lecdl
