#include "os/path_text.h"
#include "ops/safe_name.h"

#include <gtest/gtest.h>

#include "ops/progress_text.h"
#include "text/encoding.h"

namespace lecdl {
namespace {

std::string G(std::string_view utf8) { return Utf8ToGbk(utf8); }

TEST(SafeName, Table) {
  const std::pair<std::string, std::string> cases[] = {
      {G("第1讲 绪论"), G("第1讲 绪论")},      // already safe: unchanged
      {"a.b c", "a.b c"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"../../x", "____x"},
      {"\xB0/x", "__x"},  // a lead byte without its trail does not shelter a "/", nor stays itself
      {"..", "_"},
      {".", "_"},
      {"a...b", "a_b"},
      {"tail. . ", "tail"},
      {"", "_"},
      {"   ", "_"},
      {"x\x01y\x7F", "x_y_"},
      {"CON", "_CON"},
      {"nul.flv", "_nul.flv"},
      {"com1", "_com1"},
      {"LPT0.txt", "_LPT0.txt"},
      {"conin$", "_conin$"},
      {"CONSOLE", "CONSOLE"},
      {"\xB0\\x", "\xB0\\x"},  // 0x5C as the trail byte of a GBK character is not a separator
      {"\xD6", "_"},        // a lone lead byte would reach the disk as U+FFFD
      {"a\x80" "b\xFF", "a_b_"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SafeName(in), out) << GbkToUtf8(in);
}

// Names a folder record may hold: what every system keeps as itself in the folder.
TEST(IsNameEverySystemHolds, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"第1讲 绪论.flv", true}, {"a.b c", true}, {"_nul.flv", true}, {"CONSOLE.flv", true}, {"com10.flv", true},
      {".lecdl-index", true}, {"com", true},
      {"", false}, {".", false}, {"..", false}, {"NUL", false}, {"nul.flv", false}, {"Aux.tar.gz", false},
      {"com1 .flv", false}, {"LPT0", false}, {"conin$", false}, {"com\xC2\xB9.flv", false},
      {"a.", false}, {"a ", false}, {"a/b", false}, {"a\\b", false}, {"c:x", false}, {"a*b", false},
      {"a?b", false}, {"a\"b", false}, {"a<b", false}, {"a>b", false}, {"a|b", false}, {"a\tb", false},
      {"a\x7F", false},
  };
  for (const auto& [name, holds] : cases) EXPECT_EQ(IsNameEverySystemHolds(name), holds) << name;
  // Whatever SafeName makes of a title, the record can hold it.
  for (const char* title : {"CON", "nul.flv", "a/b\\c:d*e?f", "tail. . ", "..", "x\x01y", "COM1 .txt", "conout$"}) {
    EXPECT_TRUE(IsNameEverySystemHolds(GbkToUtf8(SafeName(title)))) << title;
  }
}

TEST(SafeName, LongNamesAreCutToWholeCharacters) {
  std::string longTitle;
  for (int i = 0; i < 300; ++i) longTitle += G("长");
  const std::string name = SafeName(longTitle + "x");
  EXPECT_LE(GbkToUtf8(name).size(), kMaxNameBytes);
  EXPECT_EQ(name.size() % 2, 0u);  // never half a character
  EXPECT_EQ(GbkToUtf8(name).find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(SafeName(std::string(500, 'a')).size(), kMaxNameBytes);
}

TEST(SafeName, TheNameOnDiskStaysWithinTheBound) {
  std::string outsideBmp;  // GBK characters that GB18030 maps beyond the BMP: four bytes in UTF-8
  for (int i = 0; i < 100; ++i) outsideBmp += "\xFE\x51";
  const std::string cases[] = {
      std::string(300, '\xFF'),           // bytes that are no character: "_" each, not U+FFFD
      outsideBmp,
      "con." + std::string(300, 'a'),     // the "_" in front of a device name counts too
      "nul" + std::string(300, ' ') + "x",  // the cut leaves a device name behind
  };
  for (const std::string& title : cases) {
    const std::string name = SafeName(title);
    EXPECT_LE(TextPath(name).string().size(), kMaxNameBytes) << GbkToUtf8(name);
    EXPECT_EQ(SafeName(name), name);
  }
  EXPECT_EQ(SafeName(outsideBmp).size(), 100u);  // 50 whole characters of 4 bytes on disk
  EXPECT_EQ(SafeName("con." + std::string(300, 'a')).substr(0, 5), "_con.");
  EXPECT_EQ(SafeName("nul" + std::string(300, ' ') + "x"), "_nul");
}

TEST(SafeName, AlwaysOneComponentInsideTheFolder) {
  // Whatever the bytes, the name is one component that stays inside the folder.
  for (int seed = 0; seed < 2000; ++seed) {
    std::string title;
    for (int i = 0; i < seed % 40; ++i) title.push_back(static_cast<char>((seed * 131 + i * 71) % 256));
    if (seed % 3 == 0) title += "/../..";
    const std::string name = SafeName(title);
    const std::filesystem::path path = std::filesystem::path("/save") / TextPath(name);
    EXPECT_EQ(path.parent_path(), "/save") << seed;
    EXPECT_NE(name, "..");
    EXPECT_FALSE(name.empty());
  }
}

TEST(DistinctSafeNames, NumbersNamesThatWouldCollide) {
  const std::vector<std::string> titles = {"a", "b", "a", "A", "a?", "a_", "a (2)"};
  EXPECT_EQ(DistinctSafeNames(titles),
            (std::vector<std::string>{"a", "b", "a (2)", "A (3)", "a_", "a_ (2)", "a (2) (2)"}));
  // Stray bytes used to reach the disk as the same U+FFFD: two rows, one file.
  const auto stray = DistinctSafeNames({"\x80", "\xFF"});
  EXPECT_NE(TextPath(stray[0]), TextPath(stray[1]));
  // Letters that differ only in case beyond ASCII are one name on NTFS and APFS too.
  const auto G = [](const char* utf8) { return Utf8ToGbk(utf8); };
  EXPECT_EQ(DistinctSafeNames({G("Ω定律"), G("ω定律"), G("Ａ组"), G("ａ组"), G("Я"), G("я"), G("第Ⅱ讲"), G("第ⅱ讲")}),
            (std::vector<std::string>{G("Ω定律"), G("ω定律 (2)"), G("Ａ组"), G("ａ组 (2)"), G("Я"), G("я (2)"), G("第Ⅱ讲"),
                                      G("第ⅱ讲 (2)")}));
  EXPECT_EQ(DistinctSafeNames({G("Ω"), G("Ｏ")}), (std::vector<std::string>{G("Ω"), G("Ｏ")}));
  std::vector<std::string> longTitles(3, std::string(300, 'x'));
  const auto names = DistinctSafeNames(longTitles);
  EXPECT_EQ(names[1].size(), kMaxNameBytes);
  EXPECT_EQ(names[1].substr(names[1].size() - 4), " (2)");
}

TEST(NumberedName, PaddedToTheCountAndStillBounded) {
  struct Case {
    int position;
    int count;
    std::string name;
    std::string numbered;
  };
  const Case cases[] = {
      {7, 12, "a", "07 a"},
      {12, 12, "a", "12 a"},
      {3, 5, "a", "3 a"},
      {1, 100, "a", "001 a"},
      {10, 9, "a", "10 a"},  // a position past the count is never cut
  };
  for (const Case& c : cases) EXPECT_EQ(NumberedName(c.position, c.count, c.name), c.numbered) << c.numbered;
  const std::string longest = NumberedName(7, 120, SafeName(std::string(300, 'x')));
  EXPECT_EQ(longest.size(), kMaxNameBytes);
  EXPECT_EQ(longest.substr(0, 4), "007 ");
}

TEST(ProgressText, Table) {
  EXPECT_EQ(ProgressText(1234567, 10000000), "12.35%");
  EXPECT_EQ(ProgressText(505, 1000), "50.5%");
  EXPECT_EQ(ProgressText(1000, 1000), "100%");
  EXPECT_EQ(ProgressText(0, 1000), "0%");
  EXPECT_EQ(ProgressText(1, 3), "33.33%");
  EXPECT_EQ(ProgressText(2, 3), "66.67%");
  EXPECT_EQ(ProgressText(5, 0), "");   // size unknown: no endless percentage
  EXPECT_EQ(ProgressText(5, -1), "");
}

}  // namespace
}  // namespace lecdl
