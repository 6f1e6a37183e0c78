// Text for the Windows console: UTF-8 written in pieces of any size, as UTF-16. Pure text, so the
// same expectations hold on every system.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "os/console_stream.h"
#include "text/char_step.h"

namespace lecdl {
namespace {

// One character of each UTF-8 length: A, é, 中, and 😀 (a surrogate pair in UTF-16).
constexpr std::string_view kMixed = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";
const std::u16string kMixedUtf16 = u"A\u00E9\u4E2D\U0001F600z";

TEST(ConsoleText, EveryCutOfTheBytesGivesTheSameText) {
  // A write may end anywhere, the middle of any character included: the text comes out whole.
  for (size_t cut = 0; cut <= kMixed.size(); ++cut) {
    Utf8ToUtf16Pieces pieces;
    std::u16string text = pieces.Take(kMixed.substr(0, cut));
    text += pieces.Take(kMixed.substr(cut));
    text += pieces.Finish();
    EXPECT_EQ(text, kMixedUtf16) << "cut after byte " << cut;
  }
  Utf8ToUtf16Pieces byByte;
  std::u16string text;
  for (const char byte : kMixed) text += byByte.Take(std::string_view(&byte, 1));
  EXPECT_EQ(text, kMixedUtf16);
}

TEST(ConsoleText, AHalfCharacterWaitsAndNothingIsLost) {
  Utf8ToUtf16Pieces pieces;
  EXPECT_EQ(pieces.Take("ok \xE4\xB8"), u"ok ");  // 中 cut after two of its three bytes
  EXPECT_EQ(pieces.Take("\xAD\n"), u"\u4E2D\n");
  // A zero byte is a character like any other; the conversion would end the text there.
  EXPECT_EQ(pieces.Take(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
  // Bytes that are no UTF-8 are shown, as the replacement character, not dropped or held.
  EXPECT_EQ(pieces.Take("\xFF" "A"), u"\uFFFDA");
  EXPECT_EQ(pieces.Take("\xC0"), u"\uFFFD");
  // A character that never ends is shown when the stream ends, and only then.
  EXPECT_EQ(pieces.Take("\xF0\x9F\x98"), u"");
  const std::u16string rest = pieces.Finish();
  EXPECT_FALSE(rest.empty());
  EXPECT_EQ(rest.find_first_not_of(u'\uFFFD'), std::u16string::npos);
  EXPECT_EQ(pieces.Finish(), u"");
}

TEST(ConsoleText, WholeUtf8LengthStopsBeforeACutCharacterOnly) {
  const struct {
    std::string_view bytes;
    size_t whole;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"a\xE4", 1},                    // a lead byte alone
      {"a\xE4\xB8", 1},                // two of three
      {"a\xE4\xB8\xAD", 4},            // complete
      {"\xF0\x9F\x98", 0},             // three of four
      {"a\xB8", 2},                    // a stray continuation byte waits for nothing
      {"a\xE4" "b", 3},                // a lead byte cut short by an ASCII one
      {"\xC0", 1},                     // a byte that starts no character
      {"\xE4\xB8\xAD\xAD\xAD\xAD", 6}, // more continuation bytes than any character has
  };
  for (const auto& c : cases) EXPECT_EQ(WholeUtf8Length(c.bytes), c.whole) << testing::PrintToString(std::string(c.bytes));
}

#if defined(_WIN32)
// Standard output on a console: what std::cout is given reaches the console's cells as text, a
// character cut between two flushed writes included.
TEST(ConsoleStreams, StandardOutputOnAConsoleReachesItsCellsAsText) {
  AllocConsole();  // fails where the process has a console already, which serves as well
  const HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen == INVALID_HANDLE_VALUE) {
    // Wine gives a console only to a program on a terminal; the run that sets this is on one.
    if (std::getenv("LECDL_CONSOLE_EXPECTED") != nullptr) FAIL() << "no console, though one was expected";
    GTEST_SKIP() << "no console to be had here";
  }
  const HANDLE given = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, screen);
  {
    const ConsoleStreams console;
    // A, é, € (its three bytes over two writes), z.
    for (const char* piece : {"A\xC3", "\xA9\xE2\x82", "\xAC", "z"}) std::cout << piece << std::flush;
  }
  SetStdHandle(STD_OUTPUT_HANDLE, given);
  wchar_t cells[4] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, cells, 4, COORD{0, 0}, &read));
  CloseHandle(screen);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(cells), read), u"A\u00E9\u20ACz");
}
#endif

}  // namespace
}  // namespace lecdl
