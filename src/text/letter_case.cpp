#include "text/letter_case.h"

#include "text/encoding.h"

namespace lecdl {

namespace {

// Ranges of upper-case letters whose lower case lies `shift` further on.
struct Shifted {
  char16_t first, last;
  int shift;
};
constexpr Shifted kShifted[] = {
    {u'A', u'Z', 0x20},        {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20},  // Latin-1
    {0x0391, 0x03A1, 0x20},    {0x03A3, 0x03AB, 0x20},                          // Greek
    {0x0410, 0x042F, 0x20},    {0x0400, 0x040F, 0x50},                          // Cyrillic
    {0x2160, 0x216F, 0x10},                                                     // Roman numerals
    {0x24B6, 0x24CF, 0x1A},                                                     // circled letters
    {0xFF21, 0xFF3A, 0x20},                                                     // full-width
};

// Latin Extended-A and B: upper case at one parity, lower case right after it.
bool IsPairedUpper(char16_t c) {
  if ((c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177)) return c % 2 == 0;
  if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) return c % 2 == 1;
  if (c >= 0x01CD && c <= 0x01DC) return c % 2 == 1;  // Ǎ ǎ ... Ǜ ǜ, the pinyin letters
  return false;
}

char16_t Folded(char16_t c) {
  for (const Shifted& range : kShifted) {
    if (c >= range.first && c <= range.last) return static_cast<char16_t>(c + range.shift);
  }
  if (IsPairedUpper(c)) return static_cast<char16_t>(c + 1);
  if (c == 0x0178) return 0x00FF;  // Ÿ
  return c;
}

}  // namespace

std::u16string FoldedCase(std::string_view utf8) {
  std::u16string text = CodePageToWide(utf8, CodePageUtf8);
  for (char16_t& c : text) c = Folded(c);
  return text;
}

}  // namespace lecdl
