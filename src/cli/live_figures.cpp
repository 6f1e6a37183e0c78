#include "cli/live_figures.h"

#include <cstdio>

namespace lecdl {

namespace {

constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};

int UnitOf(double bytes) {
  int unit = 0;
  while (bytes >= 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  return unit;
}

double InUnit(double bytes, int unit) {
  for (int i = 0; i < unit; ++i) bytes /= 1024;
  return bytes;
}

}  // namespace

std::string HumanBytes(double bytes) {
  const int unit = UnitOf(bytes);
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", InUnit(bytes, unit), kUnits[unit]);
  return text;
}

std::string PercentText(std::int64_t received, std::int64_t total) {
  if (total <= 0 || received < 0) return {};
  const auto percent = static_cast<int>(100.0 * static_cast<double>(received) / static_cast<double>(total));
  char text[16];
  std::snprintf(text, sizeof text, "%3d%%", percent > 100 ? 100 : percent);
  return text;
}

std::string SizePairText(std::int64_t received, std::int64_t total) {
  if (total <= 0) return HumanBytes(static_cast<double>(received < 0 ? 0 : received));
  const int unit = UnitOf(static_cast<double>(total));
  char text[64];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f/%.0f %s" : "%.1f/%.1f %s",
                InUnit(static_cast<double>(received), unit), InUnit(static_cast<double>(total), unit), kUnits[unit]);
  return text;
}

std::string DurationText(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

}  // namespace lecdl
