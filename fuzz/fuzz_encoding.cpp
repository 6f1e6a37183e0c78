// The code-page conversions and the percent coding: never an error, no zero byte out, and the
// round trips that the conversions promise for text that both code pages can spell.

#include <string>

#include "check.h"
#include "text/encoding.h"

using namespace lecdl;
using lecdl::fuzz::Contains;

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

bool IsUrlSafe(char c) {
  return c == '-' || c == '.' || c == '%' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view text = input.substr(0, input.find('\0'));

  // The input read as GBK.
  const std::u16string wide = CodePageToWide(input, CodePageGbk);
  FUZZ_CHECK(wide.find(u'\0') == std::u16string::npos);
  const std::string utf8 = GbkToUtf8(input);
  FUZZ_CHECK(!Contains(utf8, std::string_view("\0", 1)));
  FUZZ_CHECK(text.empty() == utf8.empty());
  // Every valid GBK text comes back unchanged.
  if (wide.find(u'\xFFFD') == std::u16string::npos) FUZZ_CHECK(Utf8ToGbk(utf8) == text);

  // The input read as UTF-8: what GBK can spell comes back unchanged.
  const std::string gbk = Utf8ToGbk(input);
  FUZZ_CHECK(!Contains(gbk, std::string_view("\0", 1)));
  if (!Contains(text, "?") && !Contains(text, kReplacementUtf8) && !Contains(gbk, "?")) {
    FUZZ_CHECK(GbkToUtf8(gbk) == text);
  }

  // Percent coding: only safe bytes go out, and decoding undoes it.
  const std::string encoded = UrlEncodeUtf8(input);
  for (const char c : encoded) FUZZ_CHECK(IsUrlSafe(c));
  FUZZ_CHECK(UrlDecodeUtf8(encoded) == Utf8ToGbk(utf8));
  const std::string decoded = UrlDecodeUtf8(input);
  FUZZ_CHECK(!Contains(decoded, std::string_view("\0", 1)));
  // Without any "%" decoding is only the conversion.
  if (!Contains(text, "%")) FUZZ_CHECK(decoded == gbk);
  return 0;
}
