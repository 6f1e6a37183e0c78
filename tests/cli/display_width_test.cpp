#include <gtest/gtest.h>

#include <string>

#include "cli/display_width.h"
#include "cli/live_line.h"

namespace lecdl {
namespace {

TEST(DisplayWidth, Table) {
  struct Case {
    const char* text;
    int width;
  } const cases[] = {
      {"", 0},
      {"abc 12", 6},
      {"第1讲 绪论", 10},                     // CJK two columns each, ASCII one
      {"ＡＢ：！", 8},                       // fullwidth forms
      {"한국어", 6},                         // hangul
      {"かなカナ", 8},                       // kana
      {"e\xCC\x81", 1},                      // a combining accent takes no column
      {"\xF0\x9F\x98\x80", 2},               // an emoji
      {"\xE2\x80\xA6", 1},                   // the ellipsis
      {"a\xFF\xE4\xB8", 4},                  // bytes that are no UTF-8: one column each
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text;
}

TEST(FitBetween, Table) {
  struct Case {
    const char* name;
    const char* head;
    const char* title;
    const char* tail;
    int columns;
    const char* fitted;
  } const cases[] = {
      {"ASCII that fits", "[1/3] ", "intro", "  45%", 40, "[1/3] intro  45%"},
      {"ASCII cut in the middle", "", "abcdefghijklmnop", "", 9, "abcd…mnop"},
      {"CJK cut in the middle", "", "第一讲数据结构导论", "", 9, "第一…导论"},
      {"CJK: a wide character never straddles the cut", "", "第一讲数据结构导论", "", 8, "第一…论"},
      {"mixed", "[2/9] ", "第3讲 Linked lists 链表", "  7%", 26, "[2/9] 第3讲 Li…ts 链表  7%"},
      {"exact fit", "[1/1] ", "第1讲 绪论", "  45%", 21, "[1/1] 第1讲 绪论  45%"},
      {"one column short", "[1/1] ", "第1讲 绪论", "  45%", 20, "[1/1] 第1…绪论  45%"},
      {"room for the ellipsis only", "[1/1] ", "第1讲 绪论", "  45%", 12, "[1/1] …  45%"},
      {"no room for the title", "[1/1] ", "第1讲 绪论", "  45%", 11, "[1/1]   45%"},
      {"narrower than the fixed parts", "[12/20] ", "标题", "  45%  1.0/2.0 MB", 10, "[12/20]   "},
      {"a wide character at the hard cut", "[1/1] ", "标题", "  进度", 9, "[1/1]   "},
      {"no columns", "[1/1] ", "标题", "", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string fitted = FitBetween(c.head, c.title, c.tail, c.columns);
    EXPECT_EQ(fitted, c.fitted) << c.name;
    EXPECT_LE(DisplayWidth(fitted), c.columns) << c.name;
  }
}

TEST(OneLine, ControlCharactersBecomeSpaces) {
  EXPECT_EQ(OneLine("控制\x01字符\x1f与\t制表\n换行\r\x1b[2J\x7f"), "控制 字符 与 制表 换行  [2J ");
  EXPECT_EQ(OneLine("a\xC2\x85z"), "a z");  // a C1 control (NEL) as UTF-8
}

TEST(Wrap, BreaksLinesAtTheWidthWithoutSplittingACharacter) {
  EXPECT_EQ(Wrap("abcdef\nxy\n", 4), "abcd\nef\nxy\n");
  EXPECT_EQ(Wrap("第一讲数据", 5), "第一\n讲数\n据");
  EXPECT_EQ(Wrap("第", 1), "第");  // a character wider than the line still goes out
}

TEST(LiveLineText, FitsEveryWidthKeepsItsShapeAndGivesUpTheSpeedFirst) {
  LiveStatus status;
  status.position = 14;
  status.count = 15;
  status.title = "超长标题很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长";
  status.transfer = true;
  status.received = 1 << 20;
  status.total = 4 << 20;
  status.bytesPerSecond = 512 * 1024;
  status.secondsLeft = 6;
  EXPECT_EQ(LiveLineText(status, 64), "[14/15] 超长标…很长   25%  1.0/4.0 MB  512.0 KB/s     0:06 left");
  EXPECT_EQ(LiveLineText(status, 44), "[14/15] 超长标题…很长很长   25%  1.0/4.0 MB");
  EXPECT_EQ(LiveLineText(status, 20), "[14/15] 超…长   25%");
  // Before the speed is known the line has the same shape: its fields do not move.
  LiveStatus starting = status;
  starting.bytesPerSecond = 0;
  starting.secondsLeft.reset();
  EXPECT_EQ(DisplayWidth(LiveLineText(starting, 64)), DisplayWidth(LiveLineText(status, 64)));
  EXPECT_EQ(LiveLineText(starting, 64), "[14/15] 超长标…很长   25%  1.0/4.0 MB          --    --:-- left");
  for (int columns = 0; columns <= 100; ++columns) {
    EXPECT_LE(DisplayWidth(LiveLineText(status, columns)), columns) << columns;
  }
  status.title = "控制\x01字符\t制表\n换行";
  status.transfer = false;
  EXPECT_EQ(LiveLineText(status, 60), "[14/15] 控制 字符 制表 换行");
}

TEST(WrapWords, BreaksBetweenWordsAndBetweenChineseCharacters) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* text;
    int columns;
    Lines lines;
  };
  const Case cases[] = {
      {"Print this help message and exit", 12, {"Print this", "help message", "and exit"}},
      {"one  two", 20, {"one two"}},                                    // spaces between words become one
      {"a verylongwordthatdoesnotfit b", 8, {"a", "verylong", "wordthat", "doesnotf", "it b"}},
      {"显示本帮助后退出", 6, {"显示本", "帮助后", "退出"}},            // two columns a character
      {"最多重试（默认 5）。", 8, {"最多重试", "（默认", "5）。"}},       // no break before ）。 or after （
      {"写 JSON Lines：每行", 11, {"写 JSON", "Lines：每行"}},
      {"first\nsecond line", 40, {"first", "second line"}},
      {"state: saved/complete/failed", 12, {"state:", "saved/", "complete/", "failed"}},
      {"同“选择目录”做的 \"选择目录\"", 10, {"同“选择目", "录”做的", "\"选择目录\""}},
      {"", 10, {""}},
      {"宽", 1, {"宽"}},                                               // wider than the line: alone, not lost
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapWords(c.text, c.columns), c.lines) << c.text << " at " << c.columns;
    for (const std::string& line : WrapWords(c.text, c.columns)) {
      if (c.columns > 1) EXPECT_LE(DisplayWidth(line), c.columns) << line;
    }
  }
}

}  // namespace
}  // namespace lecdl
