#include "os/file_io.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>

#include "os/path_text.h"
#include "os/program_place.h"

namespace lecdl {

namespace {

// Drawn once: the system's randomness, mixed with the clock where that source is weak.
std::uint32_t RunMark() {
  static const std::uint32_t mark = [] {
    std::uint32_t drawn = 0;
    try {
      drawn = std::random_device{}();
    } catch (...) {
    }
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return drawn ^ static_cast<std::uint32_t>(now) ^ static_cast<std::uint32_t>(now >> 32);
  }();
  return mark;
}

bool AllDigits(std::string_view text, bool hex) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !(hex && c >= 'a' && c <= 'f')) return false;
  }
  return true;
}

}  // namespace

std::filesystem::path UniqueTemporaryBeside(const std::filesystem::path& file) {
  static std::atomic<unsigned> count{0};
  char mark[9];
  std::snprintf(mark, sizeof mark, "%08x", static_cast<unsigned>(RunMark()));
  std::filesystem::path temporary = file;
  temporary += "." + std::to_string(ProcessId()) + "-" + mark + "-" + std::to_string(count++) + ".tmp";
  return temporary;
}

bool IsTemporaryNameOf(std::string_view name, std::string_view fileName) {
  if (name.size() <= fileName.size() + 5 || !name.starts_with(fileName) || name[fileName.size()] != '.' ||
      !name.ends_with(".tmp")) {
    return false;
  }
  std::string_view middle = name.substr(fileName.size() + 1, name.size() - fileName.size() - 5);
  // process id, [random part,] count
  const size_t first = middle.find('-');
  const size_t last = middle.rfind('-');
  if (first == std::string_view::npos) return false;
  const bool digits = AllDigits(middle.substr(0, first), false) && AllDigits(middle.substr(last + 1), false);
  if (first == last) return digits;
  const std::string_view random = middle.substr(first + 1, last - first - 1);
  return digits && random.size() == 8 && AllDigits(random, true);
}

}  // namespace lecdl
