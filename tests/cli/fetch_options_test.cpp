#include "cli/fetch_options.h"

#include <gtest/gtest.h>

namespace lecdl {
namespace {

TEST(ParseRate, UnitsAreMultiplesOf1024AndBadFormsAreRefused) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> bytes;
  };
  const Case cases[] = {
      {"100", 100},
      {"500k", 500 * 1024},
      {"500K", 500 * 1024},
      {"2M", 2 * 1024 * 1024},
      {"1g", std::int64_t{1} << 30},
      {"1024G", std::int64_t{1} << 40},  // the most
      {"1025G", std::nullopt},
      {"9223372036854775807", std::nullopt},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"0k", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"1.5M", std::nullopt},
      {"2MB", std::nullopt},
      {"M", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRate(c.text), c.bytes) << '"' << c.text << '"';
}

}  // namespace
}  // namespace lecdl
