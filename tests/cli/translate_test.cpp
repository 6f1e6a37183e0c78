#include <gtest/gtest.h>

#include "app/hosts.h"
#include "cli/core_texts.h"
#include "cli/message_pattern.h"
#include "cli/translate.h"
#include "ops/series_reader.h"
#include "text/encoding.h"

// These run in the language a process has before ChooseMessageLanguage: English. The Chinese side
// is checked through the real program (language_e2e.sh), where the catalogue is found.

namespace lecdl {
namespace {

TEST(MessageLanguage, ChosenAsGettextReadsTheEnvironment) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool chinese;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, false},               // nothing set: English
      {nullptr, nullptr, nullptr, "zh_CN.UTF-8", true},
      {nullptr, nullptr, nullptr, "zh_TW.Big5", true},
      {nullptr, "C", nullptr, "zh_CN.UTF-8", false},             // LC_ALL outranks LANG
      {nullptr, "", "zh_CN.GB18030", "en_US.UTF-8", true},       // an empty variable counts as unset
      {nullptr, nullptr, "en_US.UTF-8", "zh_CN.UTF-8", false},
      {"zh_CN", nullptr, nullptr, "C", false},                   // plain C ignores LANGUAGE
      {"zh_CN", nullptr, nullptr, "POSIX", false},
      {"zh_CN", "C", nullptr, "zh_CN.UTF-8", false},
      {"zh_CN", nullptr, nullptr, "C.UTF-8", true},              // C.UTF-8 is no plain C
      {"zh_CN", "C.UTF-8", nullptr, nullptr, true},
      {"zh", nullptr, nullptr, "C.utf8", true},
      {nullptr, nullptr, nullptr, "C.UTF-8", false},
      {"fr:zh_CN", nullptr, nullptr, "en_US.UTF-8", true},       // no French: the next one spoken
      {"fr", nullptr, nullptr, "zh_CN.UTF-8", false},            // none spoken: untranslated
      {"en_GB:zh_CN", nullptr, nullptr, "zh_CN.UTF-8", false},
      {"eo:zh_CN", nullptr, nullptr, nullptr, false},            // no locale at all: plain C
      {"zh_CN:en", nullptr, nullptr, "en_US.UTF-8", true},       // LANGUAGE names the language
      {"en:zh_CN", nullptr, nullptr, "zh_CN.UTF-8", false},
      {"", nullptr, nullptr, "zh_CN.UTF-8", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChineseLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.chinese)
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(MessagePattern, MatchesShapesAndTakesTheParts) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(MatchPattern("HTTP status %s", "HTTP status 404"), Parts{"404"});
  EXPECT_EQ(MatchPattern("%s.flv is x; saving as %s", "a.flv.flv is x; saving as b"), (Parts{"a.flv", "b"}));
  EXPECT_EQ(MatchPattern("cannot open %s: %s", "cannot open /a: b: c"), (Parts{"/a", "b: c"}));
  EXPECT_EQ(MatchPattern("done", "done"), Parts{});
  EXPECT_EQ(MatchPattern("第%s个", "第个"), Parts{""});
  EXPECT_EQ(MatchPattern("done", "done!"), std::nullopt);
  EXPECT_EQ(MatchPattern("HTTP status %s", "HTTP"), std::nullopt);
  EXPECT_EQ(MatchPattern("%s to %s", "a"), std::nullopt);
  EXPECT_EQ(MatchPattern("ab%sba", "aba"), std::nullopt) << "the fixed ends may not overlap";
}

TEST(MessagePattern, FillsInTurnOrByNumber) {
  EXPECT_EQ(FillPattern("%s of %s", {"1", "2"}), "1 of 2");
  EXPECT_EQ(FillPattern("%2$s 中的 %1$s", {"a", "b"}), "b 中的 a");
  EXPECT_EQ(FillPattern("%s and %s", {"x"}), "x and ") << "a missing part is empty, not a crash";
  EXPECT_EQ(FillPattern("%3$s|%0$s|100%|%", {"x"}), "|%0$s|100%|%");
  EXPECT_EQ(FillPattern("%s", {"%s%1$s"}), "%s%1$s") << "parts are not read as patterns";
}

TEST(CauseText, UnknownCausesAndPartsStayAsTheyAre) {
  EXPECT_EQ(CauseText("HTTP status 404"), "HTTP status 404");
  EXPECT_EQ(CauseText("/x/ini.ini: Permission denied"), "/x/ini.ini: Permission denied");
  EXPECT_EQ(CauseText("something new"), "something new");
  EXPECT_EQ(CauseText(""), "");
}

}  // namespace
}  // namespace lecdl
