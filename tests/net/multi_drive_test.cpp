// The loop that drives one transfer on a multi handle: it ends at once on a cancel, honours the
// caller's per-turn check and its shorter wait, and leaves the multi handle ready for the next.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "net/curl_handles.h"
#include "net/curl_init.h"
#include "net/multi_drive.h"
#include "support/silent_server.h"
#include "support/test_server.h"

namespace lecdl {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

EasyHandle Easy(const std::string& url) {
  InitCurlOnce();
  EasyHandle easy(curl_easy_init());
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_PROXY, "");
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Discard);
  return easy;
}

TEST(MultiDrive, ACancelAlreadySetSendsNothing) {
  test::SilentServer silent;
  const MultiHandle multi(curl_multi_init());
  const EasyHandle easy = Easy("http://" + silent.HostPort() + "/");
  DriveHooks hooks;
  hooks.cancelled = [] { return true; };
  EXPECT_EQ(DriveTransfer(multi.get(), easy.get(), hooks).end, DriveEnd::Cancelled);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(silent.Accepted(), 0);
}

TEST(MultiDrive, ACancelEndsAWaitOnASilentHostWithinOneWait) {
  test::SilentServer silent;
  const MultiHandle multi(curl_multi_init());
  const EasyHandle easy = Easy("http://" + silent.HostPort() + "/");
  std::atomic<bool> cancel{false};
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(300ms);
    cancel = true;
  });
  DriveHooks hooks;
  hooks.cancelled = [&cancel] { return cancel.load(); };
  const auto start = Clock::now();
  const DriveResult result = DriveTransfer(multi.get(), easy.get(), hooks);
  const auto took = Clock::now() - start;
  canceller.join();
  EXPECT_EQ(result.end, DriveEnd::Cancelled);
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 300ms + kDriveMaxWait + 150ms);
}

TEST(MultiDrive, TheTurnCheckEndsTheDriveAndMayShortenTheWait) {
  test::SilentServer silent;
  const MultiHandle multi(curl_multi_init());
  const EasyHandle easy = Easy("http://" + silent.HostPort() + "/");
  int turns = 0;
  const auto end = Clock::now() + 400ms;
  DriveHooks hooks;
  hooks.turn = [&turns, end](std::chrono::milliseconds& wait) {
    ++turns;
    wait = 10ms;
    return Clock::now() < end;
  };
  EXPECT_EQ(DriveTransfer(multi.get(), easy.get(), hooks).end, DriveEnd::CutByTurn);
  // Waits of the longest kind would allow five turns at most.
  EXPECT_GT(turns, 8);
}

TEST(MultiDrive, TheMultiHandleDrivesTheSameTransferAgainOnceDone) {
  test::TestServer server;
  server.Text("/page", "hello");
  const MultiHandle multi(curl_multi_init());
  const EasyHandle easy = Easy(server.Url("/page"));
  for (int round = 0; round < 2; ++round) {
    const DriveResult result = DriveTransfer(multi.get(), easy.get(), {});
    EXPECT_EQ(result.end, DriveEnd::Done) << round;
    EXPECT_EQ(result.curlCode, CURLE_OK) << round;
  }
}

TEST(MultiDrive, NoHandleMeansNotStarted) {
  const MultiHandle multi(curl_multi_init());
  EXPECT_EQ(DriveTransfer(multi.get(), nullptr, {}).end, DriveEnd::NotStarted);
  EXPECT_EQ(DriveTransfer(nullptr, nullptr, {}).end, DriveEnd::NotStarted);
}

}  // namespace
}  // namespace lecdl
