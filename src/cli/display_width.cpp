#include "cli/display_width.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "text/char_step.h"

namespace lecdl {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026, one column

struct Range {
  char32_t first;
  char32_t last;
};

// Wide and fullwidth blocks (East Asian Width W and F), merged where they touch.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1AFF0, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
    {0x1F260, 0x1F265}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF},
    {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks and zero-width characters.
constexpr Range kZero[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064},
    {0x20D0, 0x20FF}, {0x302A, 0x302D}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

template <size_t N>
bool In(const Range (&table)[N], char32_t c) {
  const auto* at = std::upper_bound(std::begin(table), std::end(table), c,
                                    [](char32_t value, const Range& range) { return value < range.first; });
  return at != std::begin(table) && c <= std::prev(at)->last;
}

// The code point of the sequence of `length` bytes at `at`; a single byte stands for itself.
char32_t CodePoint(std::string_view text, size_t at, size_t length) {
  const auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[at + i])); };
  if (length == 1) return byte(0);
  char32_t c = byte(0) & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

int CharWidth(std::string_view text, size_t at, size_t length) {
  if (length == 1) return 1;  // ASCII, or a byte that is no UTF-8
  const char32_t c = CodePoint(text, at, length);
  if (In(kZero, c)) return 0;
  return In(kWide, c) ? 2 : 1;
}

struct Char {
  size_t at;
  size_t length;
  int width;
};

std::vector<Char> Chars(std::string_view text) {
  std::vector<Char> chars;
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8CharLength(text, at);
    chars.push_back({at, length, CharWidth(text, at, length)});
    at += length;
  }
  return chars;
}

// Marks that stay with the character before them, and those that stay with the one after (a
// straight quote either way: it may open or close).
bool Closing(char32_t c) {
  static constexpr std::u32string_view kClosing = U"，。、；：？！）》」』】〕”’…,.;:?!)]}\"'";
  return kClosing.find(c) != std::u32string_view::npos;
}

bool Opening(char32_t c) {
  static constexpr std::u32string_view kOpening = U"（《「『【〔“‘([{\"'";
  return kOpening.find(c) != std::u32string_view::npos;
}

// A word of running text: what is kept on one line, and whether a space stood before it.
struct Word {
  std::string text;
  int width = 0;
  bool spaceBefore = false;
  bool lineBefore = false;  // a line feed stood before it
};

std::vector<Word> Words(std::string_view text) {
  std::vector<Word> words;
  bool space = false, line = false;
  char32_t previous = 0;
  int previousWidth = 0;
  for (const Char& c : Chars(text)) {
    const char32_t code = CodePoint(text, c.at, c.length);
    if (code == ' ' || code == '\n') {
      space = true;
      line = line || code == '\n';
      continue;
    }
    // A wide character starts a word of its own, as does any character after one.
    const bool wideBreak = (c.width == 2 || previousWidth == 2) && !Closing(code) && !Opening(previous);
    if (words.empty() || space || wideBreak) {
      words.push_back({{}, 0, space && !words.empty(), line && !words.empty()});
    }
    words.back().text.append(text.substr(c.at, c.length));
    words.back().width += c.width;
    space = line = false;
    previous = code;
    previousWidth = c.width;
  }
  return words;
}

}  // namespace

int DisplayWidth(std::string_view utf8) {
  int width = 0;
  for (const Char& c : Chars(utf8)) width += c.width;
  return width;
}

std::string OneLine(std::string_view utf8) {
  std::string line(utf8);
  for (size_t at = 0; at < line.size();) {
    const size_t length = Utf8CharLength(line, at);
    const char32_t c = CodePoint(line, at, length);
    // C0 controls and DEL as single bytes; C1 controls as their two-byte sequences.
    if (length == 1 && (c < 0x20 || c == 0x7F)) line[at] = ' ';
    if (length == 2 && c >= 0x80 && c <= 0x9F) line.replace(at, 2, 1, ' ');
    at += length == 2 && c >= 0x80 && c <= 0x9F ? 1 : length;
  }
  return line;
}

std::string CutEnd(std::string_view utf8, int columns) {
  int width = 0;
  for (const Char& c : Chars(utf8)) {
    if (width + c.width > columns) return std::string(utf8.substr(0, c.at));
    width += c.width;
  }
  return std::string(utf8);
}

std::string CutMiddle(std::string_view utf8, int columns) {
  if (DisplayWidth(utf8) <= columns) return std::string(utf8);
  if (columns <= 0) return {};
  const std::vector<Char> chars = Chars(utf8);
  // The start keeps the larger half: a title is told apart by its beginning.
  const int room = columns - 1;
  const int tailRoom = room / 2;
  int tailWidth = 0;
  size_t tailStart = utf8.size();
  for (auto c = chars.rbegin(); c != chars.rend() && tailWidth + c->width <= tailRoom; ++c) {
    tailWidth += c->width;
    tailStart = c->at;
  }
  return CutEnd(utf8, room - tailWidth) + std::string(kEllipsis) + std::string(utf8.substr(tailStart));
}

std::string FitBetween(std::string_view head, std::string_view title, std::string_view tail, int columns) {
  const int fixed = DisplayWidth(head) + DisplayWidth(tail);
  if (fixed > columns) return CutEnd(std::string(head) + std::string(tail), columns);
  return std::string(head) + CutMiddle(title, columns - fixed) + std::string(tail);
}

std::string Wrap(std::string_view utf8, int columns) {
  std::string wrapped;
  int width = 0;
  for (const Char& c : Chars(utf8)) {
    if (utf8[c.at] == '\n') {
      width = 0;
    } else if (width > 0 && width + c.width > columns) {
      wrapped += '\n';
      width = 0;
    }
    if (utf8[c.at] != '\n') width += c.width;
    wrapped.append(utf8.substr(c.at, c.length));
  }
  return wrapped;
}

std::vector<std::string> WrapWords(std::string_view utf8, int columns) {
  columns = std::max(columns, 1);
  std::vector<std::string> lines(1);
  int width = 0;
  for (Word& word : Words(utf8)) {
    const int gap = word.spaceBefore ? 1 : 0;
    if (word.lineBefore || (width > 0 && width + gap + word.width > columns)) {
      lines.emplace_back();
      width = 0;
    } else if (width > 0 && gap > 0) {
      lines.back() += ' ';
      width += 1;
    }
    // A word wider than a whole line is cut where the line ends.
    while (width + word.width > columns) {
      std::string head = CutEnd(word.text, columns - width);
      // A long name of parts ("saved/complete/failed") breaks after a slash where it can.
      if (const size_t slash = head.rfind('/'); slash != std::string::npos && slash > 0) head.resize(slash + 1);
      if (head.empty() && width == 0) break;  // a character wider than the line: it goes alone
      lines.back() += head;
      word.text.erase(0, head.size());
      word.width = DisplayWidth(word.text);
      lines.emplace_back();
      width = 0;
    }
    lines.back() += word.text;
    width += word.width;
  }
  return lines;
}

}  // namespace lecdl
