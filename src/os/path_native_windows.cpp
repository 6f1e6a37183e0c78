#include "os/path_text.h"

#include "text/encoding.h"

namespace lecdl {

// wchar_t is UTF-16 on Windows; the ANSI code page is never involved.
std::string PathUtf8(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  return WideToCodePage(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()), CodePageUtf8);
}

std::filesystem::path Utf8Path(std::string_view utf8) {
  const std::u16string wide = CodePageToWide(utf8, CodePageUtf8);
  return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
}

bool IsPlainFileName(std::string_view utf8) {
  static constexpr std::string_view kNotInAName("/\\:\0", 4);
  return !utf8.empty() && utf8 != "." && utf8 != ".." && utf8.find_first_of(kNotInAName) == std::string_view::npos;
}

}  // namespace lecdl
