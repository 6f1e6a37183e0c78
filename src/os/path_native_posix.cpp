#include "os/path_text.h"

namespace lecdl {

std::string PathUtf8(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path Utf8Path(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

}  // namespace lecdl
