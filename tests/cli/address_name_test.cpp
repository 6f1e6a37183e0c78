#include "ops/get_file.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace lecdl {
namespace {

// The name `get` saves under without -o: the address's last segment, decoded and made safe.
TEST(AddressName, LastSegmentDecodedAndMadeSafe) {
  struct Case {
    const char* address;
    const char* name;  // UTF-8
  };
  const Case cases[] = {
      {"http://h/v/400004700_2.flv", "400004700_2.flv"},
      {"http://h:8765/a/b/c.flv?token=1&x=/y#part", "c.flv"},
      {"https://h/v/%E7%AC%AC1%E8%AE%B2.flv", "第1讲.flv"},
      {"http://h/v/a%20b.flv", "a b.flv"},
      // Separators, dots and device names that a decoded segment may hold never leave the folder.
      {"http://h/v/..%2F..%2Fetc%2Fpasswd", "____etc_passwd"},
      {"http://h/v/%2E%2E", "download"},
      {"http://h/v/con.flv", "_con.flv"},
      {"http://h/v/a%00b.flv", "ab.flv"},
      // Nothing to name a file after: the fallback.
      {"http://h/v/", "download"},
      {"http://h", "download"},
      {"http://h/?name=x.flv", "download"},
      {"http://h?x/y.flv", "download"},
      {"http://h/v/%2F", "download"},
      {"http://h/v/...", "download"},
  };
  for (const Case& c : cases) EXPECT_EQ(GbkToUtf8(FileNameOfAddress(c.address)), c.name) << c.address;
}

}  // namespace
}  // namespace lecdl
