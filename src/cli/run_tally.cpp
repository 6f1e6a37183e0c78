#include "cli/run_tally.h"

#include <algorithm>

#include "engine/speed_meter.h"

namespace lecdl {

void RunTally::Start(int count) {
  count_ = count;
  ended_ = 0;
  endedBytes_ = 0;
  endedSized_ = 0;
  underWay_.clear();
}

void RunTally::Begin(Key key) { underWay_[key] = {}; }

void RunTally::Progress(Key key, std::int64_t received, std::int64_t total, double bytesPerSecond) {
  underWay_[key] = {received, total, bytesPerSecond};
}

void RunTally::End(Key key, std::int64_t bytes) {
  underWay_.erase(key);
  ++ended_;
  if (bytes >= 0) {
    endedBytes_ += bytes;
    ++endedSized_;
  }
}

LiveStatus RunTally::Status(std::string title) const {
  LiveStatus status;
  status.count = std::max(count_, ended_ + UnderWay());
  status.position = ended_;
  status.title = std::move(title);
  status.transfer = true;
  status.sizes = false;
  std::int64_t received = endedBytes_;
  std::int64_t known = endedBytes_;
  int sized = endedSized_;
  int unsized = status.count - ended_;  // not begun, or size not known yet
  for (const auto& [key, figures] : underWay_) {
    received += figures.received;
    status.bytesPerSecond += figures.bytesPerSecond;
    if (figures.total > 0) {
      known += figures.total;
      ++sized;
      --unsized;
    }
  }
  status.received = received;
  status.total = sized > 0 ? known + known / sized * unsized : -1;
  status.secondsLeft = SecondsLeft(status.received, status.total, status.bytesPerSecond);
  return status;
}

}  // namespace lecdl
