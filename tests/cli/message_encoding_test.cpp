#include <gtest/gtest.h>

#include <sstream>

#include "cli/message_encoding.h"
#include "text/encoding.h"

namespace lecdl {
namespace {

TEST(MessageCodeset, ReadFromTheLocaleName) {
  struct Case {
    const char* locale;
    MessageCodeset codeset;
  };
  const Case cases[] = {
      {"zh_CN.GBK", MessageCodeset::Gbk},          {"zh_CN.gbk", MessageCodeset::Gbk},
      {"zh_CN.GB2312", MessageCodeset::Gbk},       {"zh_CN.euc-cn", MessageCodeset::Gbk},
      {"zh_CN.GB18030", MessageCodeset::Gb18030},  {"zh_CN.gb-18030@mod", MessageCodeset::Gb18030},
      {"zh_CN.UTF-8", MessageCodeset::Utf8},       {"zh_CN.utf8", MessageCodeset::Utf8},
      {"zh_CN", MessageCodeset::Utf8},             {"C", MessageCodeset::Utf8},
      {"en_US.ISO-8859-1", MessageCodeset::Utf8},  {"", MessageCodeset::Utf8},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesetNamed(LocaleNameCodeset(c.locale)), c.codeset) << c.locale;
  EXPECT_EQ(CodesetNamed("ANSI_X3.4-1968"), MessageCodeset::Utf8);  // what the C locale says of itself
}

TEST(MessageStream, ConvertsWholeCharactersHoweverTheWritesSplitThem) {
  const std::string utf8 = "lecdl：未知的选项 \033[K ok\n";
  for (size_t split = 0; split <= utf8.size(); ++split) {
    std::ostringstream target;
    {
      MessageStream messages(target, MessageCodeset::Gbk);
      messages.stream() << utf8.substr(0, split);
      messages.stream() << utf8.substr(split) << std::flush;
    }
    EXPECT_EQ(target.str(), Utf8ToGbk(utf8)) << "split at " << split;
  }
  std::ostringstream target;
  MessageStream messages(target, MessageCodeset::Gb18030);
  messages.stream() << "😀 字" << std::flush;  // GBK has no emoji; GB18030 has every character
  EXPECT_EQ(GbkToUtf8(target.str().substr(target.str().size() - 2)), "字");
  EXPECT_EQ(CodePageToWide(target.str(), CodePageGb18030), u"😀 字");
  std::ostringstream plain;
  MessageStream same(plain, MessageCodeset::Utf8);
  same.stream() << utf8;
  EXPECT_EQ(plain.str(), utf8);
}

}  // namespace
}  // namespace lecdl
