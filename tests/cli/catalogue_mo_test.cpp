// The Windows build's own reader of the compiled catalogue, on the catalogue the build makes
// (LECDL_LOCALE_DIR): run on Linux as well, where gettext reads the same file for the program.

#include <gtest/gtest.h>

#include <string>

#include "cli/catalogue.h"

namespace lecdl {
namespace {

TEST(MoCatalogue, GivesTheCatalogueWordsAndKeepsUnknownTexts) {
  ASSERT_TRUE(OpenChineseCatalogue(LECDL_LOCALE_DIR, "lecdl"));
  EXPECT_EQ(std::string(CatalogueText("saved %s")), "\xE5\xB7\xB2\xE4\xBF\x9D\xE5\xAD\x98 %s");  // 已保存 %s
  EXPECT_EQ(std::string(CatalogueText("not a usable address: %s")),
            "\xE4\xB8\x8D\xE6\x98\xAF\xE5\x8F\xAF\xE7\x94\xA8\xE7\x9A\x84\xE5\x9C\xB0\xE5\x9D\x80\xEF\xBC\x9A%s");
  EXPECT_EQ(std::string(CatalogueText("no such text in the catalogue")), "no such text in the catalogue");
  EXPECT_EQ(std::string(CatalogueText("")), "");  // the header entry is no translation
}

TEST(MoCatalogue, AMissingOrBrokenFileIsNoCatalogue) {
  EXPECT_FALSE(OpenChineseCatalogue(LECDL_LOCALE_DIR "/nowhere", "lecdl"));
  EXPECT_FALSE(OpenChineseCatalogue(LECDL_LOCALE_DIR, "no-such-domain"));
}

}  // namespace
}  // namespace lecdl
