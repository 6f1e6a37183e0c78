#include "text/encoding.h"

// The code pages on Windows. There is no iconv: the GBK table comes from the system's code page
// 936 (asked once, character by character, so that every bad byte is replaced exactly as the
// iconv build replaces it), UTF-8 is decoded here, and GB18030 beyond GBK comes from our own
// tables, since Wine has no code page 54936. GBK here is what the C library's GBK is: 936 without
// its private-use characters (the pairs of the user-defined areas), which GB18030 keeps.

#include <windows.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "text/gb18030_table.h"

namespace lecdl {

namespace {

constexpr char16_t kBad = u'\xFFFD';

bool Between(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }
bool IsLead(unsigned char b) { return Between(b, 0x81, 0xFE); }
bool IsTrail(unsigned char b) { return Between(b, 0x40, 0xFE) && b != 0x7F; }
bool IsPrivateUse(char32_t cp) { return cp >= 0xE000 && cp <= 0xF8FF; }

// Code page 936 both ways: the character of each byte and byte pair (0: none), and the bytes of
// each BMP character (0: none).
struct GbkTable {
  std::array<char16_t, 256> single{};
  std::vector<char16_t> pairs = std::vector<char16_t>(0x10000, 0);
  std::vector<std::uint16_t> bytesOf = std::vector<std::uint16_t>(0x10000, 0);
};

char16_t SystemCharacter(const char* bytes, int size) {
  wchar_t out[2];
  const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes, size, out, 2);
  return n == 1 ? static_cast<char16_t>(out[0]) : 0;
}

const GbkTable& Gbk() {
  static const GbkTable table = [] {
    GbkTable t;
    for (int b = 0; b < 0x80; ++b) t.single[b] = static_cast<char16_t>(b);
    // Of the single bytes above ASCII only 0x80 (the euro sign) is a character of the code page.
    const char euro = '\x80';
    t.single[0x80] = SystemCharacter(&euro, 1);
    if (t.single[0x80] != 0) t.bytesOf[t.single[0x80]] = 0x80;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const char16_t ch = SystemCharacter(pair, 2);
        if (ch == 0 || ch == kBad) continue;
        t.pairs[lead << 8 | trail] = ch;
        if (t.bytesOf[ch] == 0) t.bytesOf[ch] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    return t;
  }();
  return table;
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// One UTF-8 character at `at`: its code point and length; length 0 when the input ends inside a
// sequence that was valid so far, code point -1 (length 1) for a bad byte.
std::pair<std::int32_t, size_t> Utf8Character(std::string_view in, size_t at) {
  const auto b0 = static_cast<unsigned char>(in[at]);
  if (b0 < 0x80) return {b0, 1};
  size_t length = 0;
  std::int32_t cp = 0, minimum = 0;
  if (Between(b0, 0xC2, 0xDF)) length = 2, cp = b0 & 0x1F, minimum = 0x80;
  else if (Between(b0, 0xE0, 0xEF)) length = 3, cp = b0 & 0x0F, minimum = 0x800;
  else if (Between(b0, 0xF0, 0xF4)) length = 4, cp = b0 & 0x07, minimum = 0x10000;
  else return {-1, 1};
  // Overlong forms, surrogates and code points past U+10FFFF show at the second byte already.
  unsigned char low = 0x80, high = 0xBF;
  if (b0 == 0xE0) low = 0xA0;
  if (b0 == 0xED) high = 0x9F;
  if (b0 == 0xF0) low = 0x90;
  if (b0 == 0xF4) high = 0x8F;
  for (size_t i = 1; i < length; ++i) {
    if (at + i >= in.size()) return {-1, 0};
    const auto b = static_cast<unsigned char>(in[at + i]);
    if (i == 1 ? !Between(b, low, high) : (b & 0xC0) != 0x80) return {-1, 1};
    cp = cp << 6 | (b & 0x3F);
  }
  if (cp < minimum || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {-1, 1};
  return {cp, length};
}

std::u16string Utf8ToWide(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (size_t at = 0; at < in.size();) {
    const auto [cp, length] = Utf8Character(in, at);
    if (length == 0) {  // cut short by the end of the input: one bad character
      out.push_back(kBad);
      break;
    }
    if (cp < 0) out.push_back(kBad);
    else AppendCodePoint(out, static_cast<char32_t>(cp));
    at += length;
  }
  return out;
}

std::u16string GbToWide(std::string_view in, bool fourByte) {
  const GbkTable& table = Gbk();
  std::u16string out;
  out.reserve(in.size());
  for (size_t at = 0; at < in.size();) {
    const auto b = static_cast<unsigned char>(in[at]);
    if (!IsLead(b)) {
      out.push_back(table.single[b] != 0 || b == 0 ? table.single[b] : kBad);
      ++at;
      continue;
    }
    if (at + 1 == in.size()) {  // a lead byte at the end
      out.push_back(kBad);
      break;
    }
    const std::string_view rest = in.substr(at);
    if (fourByte && IsGb18030FourByteStart(rest)) {
      if (rest.size() < 4) {
        out.push_back(kBad);
        break;
      }
      const auto cp = Gb18030FourByteToCodePoint(rest);
      if (cp) AppendCodePoint(out, *cp);
      else out.push_back(kBad);
      at += cp ? 4 : 1;
      continue;
    }
    const auto trail = static_cast<unsigned char>(in[at + 1]);
    char32_t ch = IsTrail(trail) ? table.pairs[b << 8 | trail] : 0;
    if (fourByte && IsTrail(trail)) ch = Gb18030PairOverride(b, trail).value_or(ch);
    if (!fourByte && IsPrivateUse(ch)) ch = 0;
    if (ch != 0) AppendCodePoint(out, ch);
    else out.push_back(kBad);
    // A lead and trail byte that form no character are one bad character, as iconv counts them
    // in the other build; a lead byte without a trail byte is one.
    at += IsTrail(trail) ? 2 : 1;
  }
  return out;
}

// The code point of the UTF-16 unit(s) at `at` and how many units it takes; -1 for a lone
// surrogate.
std::pair<std::int32_t, size_t> WideCharacter(std::u16string_view wide, size_t at) {
  const char16_t unit = wide[at];
  if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < wide.size() && wide[at + 1] >= 0xDC00 && wide[at + 1] <= 0xDFFF) {
    return {0x10000 + ((unit - 0xD800) << 10) + (wide[at + 1] - 0xDC00), 2};
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) return {-1, 1};
  return {unit, 1};
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size() * 3);
  for (size_t at = 0; at < wide.size();) {
    const auto [cp, units] = WideCharacter(wide, at);
    at += units;
    if (cp < 0) {
      out.push_back('?');
    } else if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | cp >> 18));
      out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string WideToGb(std::u16string_view wide, bool fourByte) {
  const GbkTable& table = Gbk();
  std::string out;
  out.reserve(wide.size() * 2);
  for (size_t at = 0; at < wide.size();) {
    const auto [cp, units] = WideCharacter(wide, at);
    at += units;
    std::uint16_t bytes = cp >= 0 && cp < 0x10000 ? table.bytesOf[cp] : 0;
    if (fourByte && cp >= 0) {
      // GB18030 gives some of 936's private-use pairs to real characters: those pairs spell
      // those characters, and the private-use character goes to four bytes.
      if (const auto pair = Gb18030OverriddenPairOf(static_cast<char32_t>(cp))) bytes = *pair;
      else if (bytes > 0xFF && Gb18030PairOverride(bytes >> 8, bytes & 0xFF)) bytes = 0;
    }
    if (!fourByte && IsPrivateUse(static_cast<char32_t>(cp))) bytes = 0;
    if (cp >= 0 && cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (bytes > 0xFF) {
      out.push_back(static_cast<char>(bytes >> 8));
      out.push_back(static_cast<char>(bytes & 0xFF));
    } else if (bytes != 0) {
      out.push_back(static_cast<char>(bytes));
    } else if (const auto four = fourByte && cp >= 0 ? CodePointToGb18030FourByte(static_cast<char32_t>(cp)) : std::nullopt) {
      out.append(four->data(), four->size());
    } else {
      out.push_back('?');
    }
  }
  return out;
}

}  // namespace

std::u16string CodePageToWide(std::string_view text, int codePage) {
  text = text.substr(0, text.find('\0'));
  if (codePage == CodePageUtf8) return Utf8ToWide(text);
  if (codePage == CodePageGbk || codePage == CodePageGb18030) return GbToWide(text, codePage == CodePageGb18030);
  return {};
}

std::string WideToCodePage(std::u16string_view wide, int codePage) {
  wide = wide.substr(0, wide.find(u'\0'));
  if (codePage == CodePageUtf8) return WideToUtf8(wide);
  if (codePage == CodePageGbk || codePage == CodePageGb18030) return WideToGb(wide, codePage == CodePageGb18030);
  return {};
}

}  // namespace lecdl
