#pragma once

// The figures of a run that downloads several episodes at once, as a whole: how many ended of
// how many, how many are under way, how far the bytes are, the speed of all together and the
// time left. Each episode under way is kept by its own key, so progress of one never lands on
// another.

#include <cstdint>
#include <map>
#include <utility>

#include "cli/live_line.h"

namespace lecdl {

class RunTally {
 public:
  // An episode: its series row (-1 for none) and its row, or its place in its series.
  using Key = std::pair<int, int>;

  // A new count of episodes (a batch's next series): what ended before is forgotten.
  void Start(int count);
  void Begin(Key key);
  void Progress(Key key, std::int64_t received, std::int64_t total, double bytesPerSecond);
  // `bytes`: the size of its file once saved or found complete; -1 for one that failed or was left out.
  void End(Key key, std::int64_t bytes);

  int Ended() const { return ended_; }
  int UnderWay() const { return static_cast<int>(underWay_.size()); }

  // The live line's status: "[ended/count] `title`" with the percentage, speed and time left of
  // the whole run (the bytes of episodes not begun estimated from those known).
  LiveStatus Status(std::string title) const;

 private:
  struct Figures {
    std::int64_t received = 0;
    std::int64_t total = -1;
    double bytesPerSecond = 0;
  };
  int count_ = 0;
  int ended_ = 0;
  std::int64_t endedBytes_ = 0;
  int endedSized_ = 0;  // ended with a file, whose size counts
  std::map<Key, Figures> underWay_;
};

}  // namespace lecdl
