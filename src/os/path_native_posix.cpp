#include "os/path_text.h"

namespace lecdl {

std::string PathUtf8(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path Utf8Path(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

bool IsPlainFileName(std::string_view utf8) {
  static constexpr std::string_view kNotInAName("/\0", 2);
  return !utf8.empty() && utf8 != "." && utf8 != ".." && utf8.find_first_of(kNotInAName) == std::string_view::npos;
}

}  // namespace lecdl
