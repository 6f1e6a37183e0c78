#include "text/cause_name.h"
#include "text/cause_text.h"

#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <string>
#include <string_view>

namespace lecdl {
namespace {

// How many details and inner causes a pattern places: "%s" in turn, or "%N$s" up to N.
int Slots(std::string_view pattern) {
  int next = 0;
  int highest = 0;
  for (size_t at = pattern.find('%'); at != std::string_view::npos; at = pattern.find('%', at + 1)) {
    if (pattern.substr(at + 1, 1) == "s") {
      highest = std::max(highest, ++next);
    } else if (at + 3 < pattern.size() && pattern[at + 1] >= '1' && pattern[at + 1] <= '9' &&
               pattern.substr(at + 2, 2) == "$s") {
      highest = std::max(highest, pattern[at + 1] - '0');
    }
  }
  return highest;
}

bool HasHanCharacter(std::string_view text) {
  // Every CJK ideograph of the basic block starts with a byte from 0xE4 to 0xE9 in UTF-8.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xE4 && byte <= 0xE9) return true;
  }
  return false;
}

TEST(CauseText, EveryCodeHasOneNameOfItsOwnForScripts) {
  std::set<std::string> names;
  for (int i = static_cast<int>(CauseCode::None) + 1; i < static_cast<int>(CauseCode::Count); ++i) {
    const std::string name = CauseCodeName(static_cast<CauseCode>(i));
    EXPECT_FALSE(name.empty()) << "code " << i;
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << name;
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
  }
  // Names scripts already key on.
  EXPECT_STREQ(CauseCodeName(CauseCode::HostNotFound), "host_not_found");
  EXPECT_STREQ(CauseCodeName(CauseCode::HttpStatus), "http_status");
  EXPECT_STREQ(CauseCodeName(CauseCode::None), "");
}

TEST(CauseText, EveryCodeHasWordsInEveryLanguageWithTheSamePlaces) {
  for (int i = static_cast<int>(CauseCode::None) + 1; i < static_cast<int>(CauseCode::Count); ++i) {
    const auto code = static_cast<CauseCode>(i);
    const std::string english = CausePattern(code, Language::English);
    const std::string chinese = CausePattern(code, Language::Chinese);
    SCOPED_TRACE("code " + std::to_string(i) + ": " + english);
    EXPECT_FALSE(english.empty());
    EXPECT_EQ(Slots(english), Slots(chinese)) << chinese;
    // The system's words are the one text that is only its detail.
    if (code != CauseCode::System) {
      EXPECT_TRUE(HasHanCharacter(chinese)) << chinese;
    }
  }
}

TEST(CauseText, AWrappedCauseIsSaidWholeInOneLanguage) {
  struct Case {
    Cause cause;
    const char* english;
    const char* chinese;
  };
  const Case cases[] = {
      {Cause(CauseCode::SeriesPageUnread, {}, CauseCode::PartialFile),
       "the series page could not be read: Transferred a partial file", "目录页面读取失败：只传输了文件的一部分"},
      {Cause(CauseCode::AddressPageUnread, {}, Cause(CauseCode::HttpStatus, {"404"})),
       "the episode's address page could not be read: HTTP status 404", "视频的地址页面读取失败：HTTP 状态码 404"},
      // Details in another order where the language wants it.
      {Cause(CauseCode::TooSlow, {"1024", "60"}), "fewer than 1024 bytes in 60 s", "60 秒内收到不足 1024 字节"},
      {Cause(CauseCode::CannotMakeFolder, {"/s/课程"}, SystemCause("Permission denied")),
       "cannot make the folder /s/课程: Permission denied", "无法创建文件夹 /s/课程：权限不够"},
      {Cause(CauseCode::CannotWrite, {}, SystemCause("/s/列表.txt: No such file or directory")),
       "cannot write /s/列表.txt: No such file or directory", "无法写入 /s/列表.txt：文件或文件夹不存在"},
      // Words the table does not know stay as the system gave them.
      {SystemCause("/s/x: Stale file handle"), "/s/x: Stale file handle", "/s/x: Stale file handle"},
      {Cause(CauseCode::TransferError, {"92"}), "transfer error (curl 92)", "传输错误（curl 92）"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CauseWords(c.cause, Language::English), c.english);
    EXPECT_EQ(CauseWords(c.cause, Language::Chinese), c.chinese);
  }
  EXPECT_EQ(CauseWords(Cause(), Language::Chinese), "");
}

}  // namespace
}  // namespace lecdl
