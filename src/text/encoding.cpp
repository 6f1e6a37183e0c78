#include "text/encoding.h"

#include <string>

namespace lecdl {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) { return WideToCodePage(CodePageToWide(gbk, CodePageGbk), CodePageUtf8); }

std::string Utf8ToGbk(std::string_view utf8) {
  return WideToCodePage(CodePageToWide(utf8, CodePageUtf8), CodePageGbk);
}

std::string UrlEncodeUtf8(std::string_view gbk) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : GbkToUtf8(gbk)) {
    const auto b = static_cast<unsigned char>(c);
    const bool keep = c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (keep) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  return out;
}

std::string UrlDecodeUtf8(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      const char decoded = static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      if (decoded != '\0') bytes.push_back(decoded);  // a zero byte would end the text
      i += 2;
    } else if (text[i] != '\0') {
      bytes.push_back(text[i]);
    } else {
      break;
    }
  }
  return Utf8ToGbk(bytes);
}

}  // namespace lecdl
