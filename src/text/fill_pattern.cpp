#include "text/fill_pattern.h"

namespace lecdl {

std::string FillPattern(std::string_view pattern, const std::vector<std::string>& parts) {
  // "%s" takes the next part; "%N$s" the N-th, for a translation that orders them otherwise.
  std::string text;
  size_t next = 0;
  size_t i = 0;
  while (i < pattern.size()) {
    const auto at = pattern.find('%', i);
    text += pattern.substr(i, at - i);
    if (at == std::string_view::npos) break;
    size_t end = at + 1;
    size_t number = 0;
    while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9' && number < 100) {
      number = number * 10 + static_cast<size_t>(pattern[end++] - '0');
    }
    const bool positional = number > 0 && pattern.substr(end, 2) == "$s";
    if (pattern.substr(at + 1, 1) == "s") {
      if (next < parts.size()) text += parts[next];
      ++next;
      i = at + 2;
    } else if (positional) {
      if (number <= parts.size()) text += parts[number - 1];
      i = end + 2;
    } else {
      text += '%';
      i = at + 1;
    }
  }
  return text;
}

}  // namespace lecdl
