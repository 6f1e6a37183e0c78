// Video files: every partial answer must be the matching slice of the whole
// file, with headers a resuming downloader can rely on.
#include <chrono>
#include <string>

#include "catalog.h"
#include "pages.h"
#include "site_fixture.h"

namespace {

class VideoRangeTest : public DemoSiteTest {};

TEST_F(VideoRangeTest, PartialAnswersAreSlicesOfTheWholeFile) {
  const demo::Series* s = demo::FindSeries(demo::ids::kExampleA);
  ASSERT_NE(s, nullptr);
  const std::string path = demo::VideoPath(*s, 1);
  auto whole = Get(path);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->status, 200);
  const std::string& full = whole->body;
  const long long size = s->episodes[0].size;
  ASSERT_EQ(static_cast<long long>(full.size()), size);
  EXPECT_EQ(whole->get_header_value("Content-Length"), std::to_string(size));
  EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
  EXPECT_EQ(full.substr(0, 3), "FLV");

  struct Case {
    std::string range;
    long long first;
    long long last;
  };
  const Case cases[] = {
      {"bytes=0-0", 0, 0},
      {"bytes=0-99", 0, 99},
      {"bytes=1000000-", 1000000, size - 1},
      {"bytes=-500", size - 500, size - 1},
      {"bytes=" + std::to_string(size - 1) + "-", size - 1, size - 1},
      {"bytes=12345-" + std::to_string(size + 5000), 12345, size - 1},  // end clamped
      {"bytes=-" + std::to_string(size + 1), 0, size - 1},              // suffix longer than file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    auto res = Get(path, {{"Range", c.range}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 206);
    long long length = c.last - c.first + 1;
    EXPECT_EQ(res->get_header_value("Content-Range"),
              "bytes " + std::to_string(c.first) + "-" + std::to_string(c.last) + "/" +
                  std::to_string(size));
    EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(length));
    EXPECT_TRUE(res->body == full.substr(c.first, length)) << "bytes differ";
  }
}

TEST_F(VideoRangeTest, UnsatisfiableAndIgnoredRanges) {
  const demo::Series* s = demo::FindSeries(demo::ids::kExampleB);
  const std::string path = demo::VideoPath(*s, 2);
  const long long size = s->episodes[1].size;
  const std::string etag = Get(path, {{"Range", "bytes=0-0"}})->get_header_value("ETag");
  ASSERT_FALSE(etag.empty());

  struct Case {
    httplib::Headers headers;
    int status;
    std::string content_range;
  };
  const Case cases[] = {
      {{{"Range", "bytes=" + std::to_string(size) + "-"}}, 416, "bytes */" + std::to_string(size)},
      {{{"Range", "bytes=-0"}}, 416, "bytes */" + std::to_string(size)},
      {{{"Range", "bytes=0-1,5-6"}}, 200, ""},  // several ranges: the whole file
      {{{"Range", "bytes=10-20"}, {"If-Range", "\"stale\""}}, 200, ""},
      {{{"Range", "bytes=10-20"}, {"If-Range", etag}}, 206,
       "bytes 10-20/" + std::to_string(size)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers.begin()->second);
    auto res = Get(path, c.headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->get_header_value("Content-Range"), c.content_range);
    if (c.status == 200) {
      EXPECT_EQ(static_cast<long long>(res->body.size()), size);
    }
  }
}

TEST_F(VideoRangeTest, BothSpellingsOfTheAddressServeTheSameFile) {
  const demo::Series* s = demo::FindSeries(demo::ids::kLong);
  const std::string path = demo::VideoPath(*s, 200);
  auto a = Get(path, {{"Range", "bytes=-4096"}});
  auto b = Get("/cn" + path, {{"Range", "bytes=-4096"}});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->status, 206);
  EXPECT_TRUE(a->body == b->body);
  EXPECT_EQ(Get("/v/" + std::string(demo::ids::kLong) + "_201.flv")->status, 404);
}

}  // namespace

namespace {

// A file of any size for downloads past what an episode holds: ranges are slices of the whole,
// and sizes that are no number, none or past the bound are no file.
TEST_F(VideoRangeTest, BlobsOfAnySizeAnswerRanges) {
  const long long size = 9 * 1024 * 1024 + 7;
  const std::string path = "/blob/" + std::to_string(size) + ".bin";
  auto whole = Get(path);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->status, 200);
  ASSERT_EQ(static_cast<long long>(whole->body.size()), size);
  EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
  EXPECT_FALSE(whole->get_header_value("ETag").empty());
  auto part = Get(path, {{"Range", "bytes=8388608-"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 8388608-" + std::to_string(size - 1) + "/" + std::to_string(size));
  EXPECT_TRUE(part->body == whole->body.substr(8388608)) << "bytes differ";
  for (const char* bad : {"/blob/0.bin", "/blob/x.bin", "/blob/.bin", "/blob/-5.bin", "/blob/4294967297.bin"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Get(bad)->status, 404);
  }
}

}  // namespace
// A host that caps each answer: the same bytes, at most the rate from the answer's first byte,
// ranges included; and every file at the size asked for.
TEST(VideoRateLimit, EachAnswerKeepsToTheRateWithTheSameBytes) {
  demo::SiteOptions options;
  options.port = 0;
  options.rate_limit = 2'000'000;
  options.video_size = 1'000'000;
  demo::SiteServer capped(options);
  options.rate_limit = 0;
  options.video_size = 0;
  demo::SiteServer open(options);
  const demo::Series* s = demo::FindSeries(demo::ids::kExampleA);
  const std::string path = demo::VideoPath(*s, 1);
  httplib::Client plain("127.0.0.1", open.Port());
  const auto whole = plain.Get(path.c_str());
  ASSERT_TRUE(whole);
  ASSERT_GT(whole->body.size(), 1'000'000u);

  struct Case {
    const char* range;
    size_t first;
    size_t length;
  };
  for (const Case& c : {Case{"", 0, 1'000'000}, Case{"bytes=500000-", 500'000, 500'000}}) {
    httplib::Client client("127.0.0.1", capped.Port());
    httplib::Headers headers;
    if (*c.range) headers.emplace("Range", c.range);
    const auto started = std::chrono::steady_clock::now();
    const auto answer = client.Get(path.c_str(), headers);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(answer) << c.range;
    EXPECT_EQ(answer->body, whole->body.substr(c.first, c.length)) << c.range;
    // A lower bound only: at 2 MB/s, the bytes cannot come sooner than their share of a second.
    EXPECT_GE(took, std::chrono::milliseconds(c.length * 1000 / 2'000'000 * 9 / 10)) << c.range;
  }
}
