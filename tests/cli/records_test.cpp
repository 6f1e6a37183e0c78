#include "cli/records.h"

#include <gtest/gtest.h>

#include "cli/commands.h"

namespace lecdl {
namespace {

TEST(Records, FieldsKeepOneRecordOnOneLine) {
  struct Case {
    std::string text;
    std::string tsv;
    std::string json;
  };
  const Case cases[] = {
      {"第1讲 绪论", "第1讲 绪论", "\"第1讲 绪论\""},
      {"a\tb", "a\\tb", "\"a\\tb\""},
      {"line\r\nnext", "line\\r\\nnext", "\"line\\r\\nnext\""},
      {"back\\slash", "back\\\\slash", "\"back\\\\slash\""},
      {"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\""},
      {std::string("bell\x07" "del\x7F", 9), "bell\\x07del\\x7F", "\"bell\\u0007del\\u007f\""},
      {"", "", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TsvField(c.text), c.tsv) << c.text;
    EXPECT_EQ(JsonString(c.text), c.json) << c.text;
  }
  const std::vector<RecordField> row = {{"index", "3", true, true}, {"title", "a\tb"}, {"address", "http://h/v"}};
  EXPECT_EQ(RecordLine(row, false), "a\\tb\thttp://h/v\n");
  EXPECT_EQ(RecordLine(row, true), "{\"index\":3,\"title\":\"a\\tb\",\"address\":\"http://h/v\"}\n");
  // An empty title is still a field of its own.
  EXPECT_EQ(RecordLine({{"title", ""}, {"address", "http://h/v"}}, false), "\thttp://h/v\n");
  EXPECT_EQ(RecordLine({}, true), "{}\n");
}

TEST(Records, RangeForms) {
  struct Case {
    const char* text;
    const char* first;  // nullptr: refused
    const char* last;
  };
  const Case cases[] = {
      {"3-5", "3", "5"},   {"3-", "3", "999999999"}, {"-4", "1", "4"},   {"7-7", "7", "7"},
      {"-", nullptr, ""},  {"5-3", nullptr, ""},      {"0-3", nullptr, ""}, {"-0", nullptr, ""},
      {"3", nullptr, ""},  {"a-b", nullptr, ""},      {"1-2-3", nullptr, ""}, {"", nullptr, ""},
      {"1-99999999999", nullptr, ""},
  };
  for (const Case& c : cases) {
    const auto range = ParseRange(c.text);
    if (c.first == nullptr) {
      EXPECT_FALSE(range) << c.text;
      continue;
    }
    ASSERT_TRUE(range) << c.text;
    EXPECT_EQ(range->first, c.first) << c.text;
    EXPECT_EQ(range->last, c.last) << c.text;
  }
}

}  // namespace
}  // namespace lecdl
