#include "app/connections.h"

#include "app/settings_table.h"

#include <charconv>

namespace lecdl {

namespace {

// A whole number from 1 to `most`, blanks around it allowed.
std::optional<int> ParseCount(std::string_view text, int most) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > most) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> ParseConnections(std::string_view text) { return ParseCount(text, kMaxConnections); }

int ReadConnections(const IniFile& settings) {
  return ParseConnections(ReadSetting(settings, kConnectionsKey)).value_or(kDefaultConnections);
}

std::optional<int> ParseParallel(std::string_view text) { return ParseCount(text, kMaxParallel); }

int ReadParallel(const IniFile& settings) {
  return ParseParallel(ReadSetting(settings, kParallelKey)).value_or(kDefaultParallel);
}

}  // namespace lecdl
