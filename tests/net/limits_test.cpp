// Bounds on slow, stalled and oversized responses: each ends the fetch with what arrived.

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "fetch_helpers.h"
#include "net/fetch.h"
#include "encode.h"
#include "text/cause_text.h"
#include "support/raw_server.h"
#include "support/test_server.h"

namespace lecdl {
namespace {

using namespace std::chrono_literals;
using test::PatternBytes;
using test::QuickRequest;
using test::TestServer;

using Clock = std::chrono::steady_clock;

TEST(Limits, StalledBodyEndsWithWhatArrived) {
  TestServer server;
  server.Stall("/stall", "first part");
  FetchRequest request = QuickRequest(server.Url("/stall"));
  request.limits.lowSpeedBytes = 1'000;
  request.limits.lowSpeedWindowMs = 1'000;
  FetchResult result;
  const auto started = Clock::now();
  EXPECT_EQ(WebFetch(request, result), "first part");
  EXPECT_LT(Clock::now() - started, 5s);
  EXPECT_TRUE(result.rawHeaders.starts_with("HTTP/1.1 200")) << result.rawHeaders;
}

TEST(Limits, ServerThatNeverAnswersEndsWithNothing) {
  TestServer server;
  server.Get("/silent", [&server](const httplib::Request&, httplib::Response& res) {
    server.Pause(60s);
    res.set_content("too late", "text/plain");
  });
  FetchRequest request = QuickRequest(server.Url("/silent"));
  request.limits.lowSpeedBytes = 1'000;
  request.limits.lowSpeedWindowMs = 1'000;
  FetchResult result{.receivedCookies = "c", .location = "l", .rawHeaders = "r", .cause = {}};
  const auto started = Clock::now();
  EXPECT_EQ(WebFetch(request, result), "");
  EXPECT_LT(Clock::now() - started, 5s);
  EXPECT_EQ(result.rawHeaders, "");
  EXPECT_EQ(result.location, "");
}

TEST(Limits, TotalTimeoutEndsAnEndlessTrickle) {
  TestServer server;
  server.Trickle("/trickle", "0123456789", 50ms);
  FetchRequest request = QuickRequest(server.Url("/trickle"));
  request.limits.lowSpeedBytes = 0;  // the trickle is fast enough; only the total bound applies
  request.limits.totalTimeoutMs = 1'000;
  const auto started = Clock::now();
  const std::string body = WebFetch(request);
  EXPECT_LT(Clock::now() - started, 5s);
  EXPECT_FALSE(body.empty());
  EXPECT_EQ(body.size() % 10, 0u);
  EXPECT_EQ(body.substr(0, 10), "0123456789");
}

TEST(Limits, BodyIsCutAtMaxBodyBytes) {
  TestServer server;
  server.Huge("/small", 4'096);
  server.Huge("/medium", 100'000);
  server.Huge("/large", 20u << 20);
  struct Case {
    const char* path;
    size_t limit;
    size_t kept;
  };
  const Case cases[] = {
      {"/medium", 4'096, 4'096},
      {"/small", 4'096, 4'096},
      {"/small", 4'097, 4'096},
      {"/large", (1u << 20) + 3, (1u << 20) + 3},
  };
  for (const Case& c : cases) {
    FetchRequest request = QuickRequest(server.Url(c.path));
    request.limits.maxBodyBytes = c.limit;
    const std::string body = WebFetch(request);
    EXPECT_EQ(body.size(), c.kept) << c.path << " limit " << c.limit;
    EXPECT_TRUE(body == PatternBytes(0, c.kept)) << c.path << " limit " << c.limit;
  }
}

// A zlib stream: the form of "Content-Encoding: deflate".
std::string Deflate(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), Z_BEST_SPEED);
  out.resize(size);
  return out;
}

TEST(Limits, APageSentCompressedUnaskedIsDecodedWithinTheBoundOfItsDecodedBytes) {
  const std::string page = "<html><title>第1讲 绪论</title>" + PatternBytes(0, 300'000) + "</html>";
  // 100 MiB of zeros come as about 100 KB: the bound must stop the decoding, not the transfer.
  const std::string bomb(100u << 20, '0');
  struct Case {
    const char* name;
    const char* encoding;
    std::string body;
    size_t bound;
    std::string expected;
    FetchEnd end;
  };
  const Case cases[] = {
      {"gzip", "gzip", demo::Gzip(page), 64u << 20, page, FetchEnd::Complete},
      {"deflate", "deflate", Deflate(page), 64u << 20, page, FetchEnd::Complete},
      {"a gzip bomb", "gzip", demo::Gzip(bomb), 1u << 20, std::string(1u << 20, '0'), FetchEnd::CutShort},
  };
  for (const Case& c : cases) {
    test::RawServer server([&c](const std::string&) {
      return test::RawServer::Response({"Content-Type: text/html", std::string("Content-Encoding: ") + c.encoding},
                                       c.body);
    });
    FetchRequest request = QuickRequest(server.Url("/serie_1.shtml"));
    request.limits.maxBodyBytes = c.bound;
    FetchResult result;
    const std::string body = WebFetch(request, result);
    EXPECT_EQ(result.end, c.end) << c.name << ": " << result.cause;
    EXPECT_EQ(body.size(), c.expected.size()) << c.name;
    EXPECT_TRUE(body == c.expected) << c.name;
    // Nothing asked for the encoding: the request is as it always was.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u) << c.name;
    for (const std::string& line : test::RequestHeaderLines(requests[0])) {
      EXPECT_FALSE(line.starts_with("Accept-Encoding")) << c.name << ": " << line;
    }
  }
}

}  // namespace
}  // namespace lecdl
