#pragma once

// The text of the live line: "[n/N] title  45%  1.2/3.4 MB  1.1 MB/s  0:12 left", fitted to the
// terminal's width.

#include <cstdint>
#include <optional>
#include <string>

namespace lecdl {

struct LiveStatus {
  int position = 0;  // n of "[n/N]"
  int count = 0;     // 0: no counter
  std::string title;  // UTF-8, control characters allowed (they are shown as spaces)
  bool transfer = false;  // false: the title alone (a state, not a download)
  bool sizes = true;       // "1.2/3.4 MB" among the figures
  std::int64_t received = 0;
  std::int64_t total = -1;  // -1 while unknown
  double bytesPerSecond = 0;
  std::optional<std::int64_t> secondsLeft;
};

// At most `columns` wide. The title gives way first, down to a few columns; then the figures,
// least useful first (the sizes, the speed, the time left); the percentage stays while it fits.
std::string LiveLineText(const LiveStatus& status, int columns);

}  // namespace lecdl
