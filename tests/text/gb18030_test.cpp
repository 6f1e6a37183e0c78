#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "text/encoding.h"
#include "text/gb18030_table.h"

#if !defined(_WIN32)
#include <iconv.h>
#endif

namespace lecdl {
namespace {

// Sequences and characters both builds must agree on, taken from the C library's GB18030.
TEST(Gb18030, KnownSequences) {
  const struct {
    const char* bytes;
    std::uint32_t codePoint;
  } cases[] = {
      {"\x81\x30\x81\x30", 0x0080},   {"\x81\x30\x84\x36", 0x00A5},   {"\x81\x30\x8B\x37", 0x00FF},
      {"\x84\x31\xA4\x39", 0xFFFF},   {"\x90\x30\x81\x30", 0x10000},  {"\x94\x39\xFC\x36", 0x1F600},
      {"\xE3\x32\x9A\x35", 0x10FFFF},
  };
  for (const auto& c : cases) {
    const auto decoded = Gb18030FourByteToCodePoint(c.bytes);
    EXPECT_EQ(decoded.value_or(0), static_cast<std::uint32_t>(c.codePoint)) << std::hex << c.codePoint;
    const auto bytes = CodePointToGb18030FourByte(c.codePoint);
    ASSERT_TRUE(bytes) << std::hex << c.codePoint;
    EXPECT_EQ(std::string(bytes->data(), 4), c.bytes) << std::hex << c.codePoint;
  }
  // Past U+10FFFF, past the BMP part, and malformed sequences name nothing.
  for (const char* bad : {"\xE3\x32\x9A\x36", "\x84\x31\xA5\x30", "\x81\x30\x81", "\x81\x30\x30\x30", "\x81\x40\x81\x30"}) {
    EXPECT_FALSE(Gb18030FourByteToCodePoint(bad)) << bad;
  }
  EXPECT_FALSE(CodePointToGb18030FourByte(0x4E2D));  // 中 is two bytes
  EXPECT_FALSE(CodePointToGb18030FourByte(0xD800));
  EXPECT_FALSE(CodePointToGb18030FourByte(0x110000));
}

// Every character survives the trip through GB18030 texts, as the path texts need, but for a few
// private-use ones that GB18030 moved to real characters; the GBK characters keep their two bytes.
TEST(Gb18030, EveryCharacterRoundTrips) {
  std::u16string all;
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    if (cp < 0xD800 || cp > 0xDFFF) all.push_back(static_cast<char16_t>(cp));
  }
  all += u"\U0001F600\U00020000\U00020087\U0010FFFF";
  int lost = 0;
  std::string firstFailure;
  for (size_t i = 0; i < all.size(); ++i) {
    const size_t units = all[i] >= 0xD800 && all[i] <= 0xDBFF ? 2 : 1;
    const std::u16string one = all.substr(i, units);
    i += units - 1;
    const std::string text = WideToCodePage(one, CodePageGb18030);
    if (text == "?" && one != u"?") {
      ++lost;
      if (one[0] < 0xE000 || one[0] > 0xF8FF) firstFailure = "lost U+" + std::to_string(one[0]);
    } else if (CodePageToWide(text, CodePageGb18030) != one && firstFailure.empty()) {
      firstFailure = "changed U+" + std::to_string(one[0]);
    }
  }
  EXPECT_EQ(firstFailure, "");
  EXPECT_LT(lost, 30);
  EXPECT_EQ(WideToCodePage(u"\u4E2D\u00A5\u20AC", CodePageGb18030), std::string("\xD6\xD0\x81\x30\x84\x36\xA2\xE3"));
  EXPECT_EQ(CodePageToWide("a\x81\x30\x84", CodePageGb18030), u"a\xFFFD");  // cut short: one bad character
}

#if !defined(_WIN32)
std::string FourBytesOf(long index) {
  std::string bytes(4, '\0');
  bytes[3] = static_cast<char>(0x30 + index % 10);
  index /= 10;
  bytes[2] = static_cast<char>(0x81 + index % 126);
  index /= 126;
  bytes[1] = static_cast<char>(0x30 + index % 10);
  bytes[0] = static_cast<char>(0x81 + index / 10);
  return bytes;
}

// The table against the C library's converter at both edges of each of its runs: a wrong run
// start or length shows at one of them.
TEST(Gb18030, TableAgreesWithIconvAtEveryRunEdge) {
  iconv_t toWide = iconv_open("UTF-32LE", "GB18030");
  ASSERT_NE(toWide, reinterpret_cast<iconv_t>(-1));
  auto libraryCodePoint = [&](const std::string& bytes) -> long {
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char32_t out[2] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    iconv(toWide, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toWide, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) return -1;
    return static_cast<long>(out[0]);
  };
  // Where the mapping changes step: an index whose code point is not its predecessor's plus one.
  std::vector<long> edges = {0, 39419, 39420, 189000, 189001, 189000 + 0x10FFFF - 0x10000,
                             189000 + 0x10FFFF - 0x10000 + 1};
  long previous = -2;
  for (long index = 0; index < 39420; ++index) {
    const long cp = libraryCodePoint(FourBytesOf(index));
    if (cp != previous + 1 || cp < 0) {
      edges.push_back(index);
      if (index > 0) edges.push_back(index - 1);
    }
    previous = cp < 0 ? -2 : cp;
  }
  // The byte pairs GB18030 gives otherwise than 936 does.
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const auto ours = Gb18030PairOverride(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      if (!ours) continue;
      EXPECT_EQ(static_cast<long>(*ours), libraryCodePoint(pair)) << std::hex << lead << trail;
      EXPECT_EQ(Gb18030OverriddenPairOf(*ours), lead << 8 | trail);
    }
  }
  int checked = 0;
  for (const long index : edges) {
    const std::string bytes = FourBytesOf(index);
    const long expected = libraryCodePoint(bytes);
    const auto ours = Gb18030FourByteToCodePoint(bytes);
    EXPECT_EQ(ours ? static_cast<long>(*ours) : -1, expected) << "index " << index;
    if (expected >= 0) {
      const auto back = CodePointToGb18030FourByte(static_cast<char32_t>(expected));
      EXPECT_TRUE(back && std::string(back->data(), 4) == bytes) << "index " << index;
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
  iconv_close(toWide);
}
#endif

}  // namespace
}  // namespace lecdl
