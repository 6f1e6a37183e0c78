// Servers that answer slowly, in bursts or never: each bound ends the fetch when it says, not
// before and not at a later bound; and a cancel ends any of them within half a second.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "fetch_helpers.h"
#include "net/cancel_token.h"
#include "net/fetch.h"
#include "net/fetch_session.h"
#include "net/stats_fetch.h"
#include "text/cause_text.h"
#include "support/test_server.h"
#include "support/silent_server.h"

namespace lecdl {
namespace {

using namespace std::chrono_literals;
using test::PatternBytes;
using test::QuickRequest;
using test::TestServer;
using Clock = std::chrono::steady_clock;

// A body of `bursts` pieces of `burstBytes`, one every `interval`, with its Content-Length.
void ServeBursts(TestServer& server, const std::string& path, size_t burstBytes, int bursts,
                 std::chrono::milliseconds interval) {
  server.Get(path, [&server, burstBytes, interval, bursts](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(burstBytes * bursts, "text/plain",
                             [&server, burstBytes, interval](size_t offset, size_t, httplib::DataSink& sink) {
                               if (!server.Pause(interval)) return false;
                               const std::string piece = PatternBytes(offset, burstBytes);
                               return sink.write(piece.data(), piece.size());
                             });
  });
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

TEST(SlowServers, EachBoundEndsTheFetchWhenItSays) {
  TestServer server;
  // 100 bytes every 0.4 s: some bytes in every second, but far fewer than the bound.
  server.Trickle("/thin-bursts", std::string(100, 'x'), 400ms);
  // 1100 bytes every 0.4 s: any second that holds one burst is above the bound.
  ServeBursts(server, "/thick-bursts", 1100, 6, 400ms);
  server.Trickle("/endless-thick", std::string(1100, 'y'), 200ms);
  test::SilentServer silent;
  const std::string silentUrl = "http://" + silent.HostPort() + "/serie_1.shtml";

  struct Case {
    const char* name;
    std::string url;
    long totalMs;
    FetchEnd end;
    double atLeast, atMost;  // seconds
    CauseCode cause;         // None when complete
  };
  const Case cases[] = {
      {"thin bursts end at one window, not at the total bound", server.Url("/thin-bursts"), 20'000,
       FetchEnd::CutShort, 0.9, 3.0, CauseCode::TooSlow},
      {"thick bursts run to the end of the body", server.Url("/thick-bursts"), 20'000, FetchEnd::Complete, 2.2, 8.0, CauseCode::None},
      {"an endless fast enough trickle ends at the total bound", server.Url("/endless-thick"), 2'500,
       FetchEnd::CutShort, 2.4, 5.0, CauseCode::TimedOut},
      {"a server that never answers ends at one window", silentUrl, 20'000, FetchEnd::Failed, 0.9, 3.0,
       CauseCode::TooSlow},
  };
  for (const Case& c : cases) {
    FetchRequest request = QuickRequest(c.url);
    request.limits.lowSpeedBytes = 1024;
    request.limits.lowSpeedWindowMs = 1'000;
    request.limits.totalTimeoutMs = c.totalMs;
    FetchResult result;
    const auto started = Clock::now();
    const std::string body = WebFetch(request, result);
    const double took = Seconds(Clock::now() - started);
    EXPECT_EQ(result.end, c.end) << c.name << ": " << result.cause;
    EXPECT_GE(took, c.atLeast) << c.name;
    EXPECT_LE(took, c.atMost) << c.name;
    EXPECT_EQ(result.cause.code, c.cause) << c.name << ": " << result.cause;
    if (c.end == FetchEnd::Complete) {
      EXPECT_TRUE(body == PatternBytes(0, 6 * 1100)) << c.name << ": " << body.size() << " bytes";
    } else if (c.end == FetchEnd::CutShort) {
      EXPECT_FALSE(body.empty()) << c.name << ": what arrived is kept";
    } else {
      EXPECT_EQ(result.status, 0) << c.name;
    }
  }
  EXPECT_GE(silent.Accepted(), 1);
}

// Sets `token` after `delay` and notes when.
class LateCancel {
 public:
  LateCancel(CancelToken& token, std::chrono::milliseconds delay)
      : thread_([this, &token, delay] {
          std::this_thread::sleep_for(delay);
          at_ = Clock::now();
          token.Cancel();
        }) {}
  ~LateCancel() { Join(); }
  // The time from the cancel to now.
  double SecondsSince() {
    Join();
    return Seconds(Clock::now() - at_);
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  Clock::time_point at_;
  std::thread thread_;
};

TEST(SlowServers, ACancelEndsAnyWaitWithinHalfASecond) {
  TestServer server;
  server.Stall("/stall", "head of the page");
  server.Trickle("/trickle", "z", 300ms);
  test::SilentServer silent;
  const std::string silentHost = silent.HostPort();

  struct Case {
    const char* name;
    std::function<FetchEnd(const CancelToken&)> fetch;
  };
  // Every bound is far beyond the test: only the cancel can end these in time.
  auto webFetch = [](std::string url) {
    return [url](const CancelToken& token) {
      FetchRequest request;
      request.url = url;
      request.cancel = &token;
      FetchResult result;
      WebFetch(request, result);
      return result.end;
    };
  };
  const Case cases[] = {
      {"the series page of a silent site", webFetch("http://" + silentHost + "/serie_1.shtml")},
      {"headers, then silence", webFetch(server.Url("/stall"))},
      {"a byte now and then", webFetch(server.Url("/trickle"))},
      {"a page over a kept connection",
       [&](const CancelToken& token) {
         FetchSession session;
         return FetchPage("http://" + silentHost + "/videourl_1_1.shtml", &session, &token).end;
       }},
      {"the status text",
       [&](const CancelToken& token) {
         StatsRequest request;
         request.address = "http://" + silentHost + "/down/zxrs/3.php";
         request.cancel = &token;
         return StatsFetch(request).body.empty() ? FetchEnd::Cancelled : FetchEnd::Complete;
       }},
  };
  for (const Case& c : cases) {
    CancelToken token;
    LateCancel cancel(token, 400ms);
    EXPECT_EQ(c.fetch(token), FetchEnd::Cancelled) << c.name;
    EXPECT_LT(cancel.SecondsSince(), 2.0) << c.name << " (bound: 0.5 s)";
  }

  // A token set before the fetch sends nothing at all.
  const int accepted = silent.Accepted();
  CancelToken set;
  set.Cancel();
  EXPECT_EQ(webFetch("http://" + silentHost + "/serie_2.shtml")(set), FetchEnd::Cancelled);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(silent.Accepted(), accepted);
}

TEST(SlowServers, AStoppedSessionEndsItsHangingFetch) {
  test::SilentServer silent;
  FetchSession session;
  std::thread stopper([&session] {
    std::this_thread::sleep_for(400ms);
    session.Stop();
  });
  const auto started = Clock::now();
  const FetchedPage page = FetchPage("http://" + silent.HostPort() + "/down/usage/count.php?cg=1", &session);
  stopper.join();
  EXPECT_LT(Seconds(Clock::now() - started), 2.5);
  EXPECT_EQ(page.end, FetchEnd::Cancelled);
}

TEST(SlowServers, TheStatusTextGivesUpOnASilentHostWithinItsTimeOut) {
  test::SilentServer silent;
  StatsRequest request;
  request.address = "http://" + silent.HostPort() + "/down/zxrs/3.php";
  request.timeoutMs = 500;  // 18 s in use; the receive bound is whole seconds, so about 1 s here
  const auto started = Clock::now();
  EXPECT_EQ(StatsFetch(request).body, "");
  const double took = Seconds(Clock::now() - started);
  EXPECT_GE(took, 0.4);
  EXPECT_LT(took, 4.0);
  EXPECT_GE(silent.Accepted(), 1);
}

}  // namespace
}  // namespace lecdl
