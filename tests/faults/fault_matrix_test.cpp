// The fault matrix: every network and disk failure we know of, each through the engine or the
// download commands, asserting what the user sees and what is on disk. A file on disk is either
// byte-exact or still marked incomplete by its control file; never complete-looking and wrong.

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../app/unused_port.h"
#include "text/cause_text.h"
#include "../download/download_fixture.h"
#include "../download/engine_helpers.h"
#include "engine/control_file.h"
#include "engine/download_engine.h"
#include "ops/runner.h"
#include "faults.h"
#include "site_server.h"
#include "video.h"
#include "net/fetch.h"
#include "scripted_server.h"
#include "support/poll_until.h"
#include "support/raw_server.h"
#include "support/temp_dir.h"
#include "support/test_server.h"

namespace lecdl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using End = test::ConnectionScript::End;

// Connects give up after half a second, so the unreachable cases stay short.
TaskParam QuickParam(std::string source, fs::path target) {
  TaskParam param = test::FastParam(std::move(source), std::move(target));
  param.connectTimeoutMs = 500;
  param.receiveTimeoutMs = 1000;
  param.retryCapMs = 100;
  param.maxRetries = 2;
  return param;
}

TaskOutcome RunToEnd(const TaskParam& param) {
  DownloadEngine engine;
  return test::RunToEnd(engine, param);
}

// Nothing at `target` looks complete: no file, or a file with its control file beside it.
void ExpectNothingCompleteLooking(const fs::path& target, const std::string& name) {
  if (fs::exists(target)) {
    EXPECT_TRUE(fs::exists(PartPathFor(target))) << name << ": a file without its marker";
  }
}

TEST(FaultMatrix, UnreachableServersFailWithinTheirBoundsAndWriteNothing) {
  test::BlackHole blackHole;
  struct Case {
    const char* name;
    std::string url;
  };
  const Case cases[] = {
      {"connection refused", "http://" + test::UnusedHost() + "/file.flv"},
      {"DNS failure", "http://no-such-host.invalid/file.flv"},
      {"connect time-out", blackHole.Url()},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const fs::path target = dir / "file.flv";
    const auto start = Clock::now();
    const TaskOutcome outcome = RunToEnd(QuickParam(c.url, target));
    EXPECT_EQ(outcome.state, TaskState::Failed) << c.name;
    EXPECT_FALSE(fs::exists(target)) << c.name;
    EXPECT_FALSE(fs::exists(PartPathFor(target))) << c.name;
    // Three tries of at most 500 ms to connect, and short pauses.
    EXPECT_LT(Clock::now() - start, 10s) << c.name;
  }
}

TEST(FaultMatrix, ResetsLeaveTheFileMarkedIncompleteAndTheNextRunResumesByteExact) {
  const std::string body = test::PatternBytes(0, 300'000);
  struct Case {
    const char* name;
    End end;
    std::int64_t at;
  };
  const Case cases[] = {
      {"reset before the first byte", End::Reset, 0},
      {"reset half-way", End::Reset, 150'000},
      {"reset at the last byte", End::Reset, 299'999},
      {"closed half-way (shorter than its Content-Length)", End::Close, 150'000},
  };
  for (const Case& c : cases) {
    // Every try of the first run is cut the same way; the second run finds a healthy server.
    const std::vector<test::ConnectionScript> script(3, {c.end, c.at});
    test::ScriptedServer server(body, script);
    test::TempDir dir;
    const fs::path target = dir / "file.flv";
    const TaskParam param = QuickParam(server.Url(), target);

    EXPECT_EQ(RunToEnd(param).state, TaskState::Failed) << c.name;
    EXPECT_TRUE(fs::exists(PartPathFor(target))) << c.name;
    const auto record = ReadPartRecord(PartPathFor(target));
    ASSERT_TRUE(record.has_value()) << c.name;
    EXPECT_EQ(record->done, c.at) << c.name;  // what came is kept, flushed and counted

    const TaskOutcome again = RunToEnd(param);
    ASSERT_EQ(again.state, TaskState::Finished) << c.name << ": " << again.cause;
    EXPECT_TRUE(test::ReadAll(target) == body) << c.name;
    EXPECT_FALSE(fs::exists(PartPathFor(target))) << c.name;
    const std::vector<std::string> ranges = server.Ranges();
    EXPECT_EQ(ranges.back(), c.at > 0 ? "bytes=" + std::to_string(c.at) + "-" : "") << c.name;
  }
}

TEST(FaultMatrix, ABodyLongerThanItsContentLengthKeepsOnlyTheAnnouncedBytes) {
  const std::string body = test::PatternBytes(0, 200'000);
  test::ScriptedServer server(body, {{End::Extra, 5000}});
  test::TempDir dir;
  const TaskOutcome outcome = RunToEnd(QuickParam(server.Url(), dir / "file.flv"));
  ASSERT_EQ(outcome.state, TaskState::Finished) << outcome.cause;
  EXPECT_TRUE(test::ReadAll(dir / "file.flv") == body);
}

TEST(FaultMatrix, ARedirectLoopFailsWithoutAFile) {
  test::TestServer server;
  server.Redirect("/loop.flv", "/loop.flv");
  test::TempDir dir;
  const auto start = Clock::now();
  const TaskOutcome outcome = RunToEnd(QuickParam(server.Url("/loop.flv"), dir / "loop.flv"));
  EXPECT_EQ(outcome.state, TaskState::Failed);
  ExpectNothingCompleteLooking(dir / "loop.flv", "redirect loop");
  EXPECT_LT(Clock::now() - start, 10s);
}

TEST(FaultMatrix, AOneByteASecondPageEndsAtTheLowSpeedBound) {
  test::TestServer server;
  server.Trickle("/trickle.shtml", "x", 1000ms);
  FetchRequest request;
  request.url = server.Url("/trickle.shtml");
  request.limits.lowSpeedWindowMs = 2000;
  const auto start = Clock::now();
  const std::string body = WebFetch(request);
  EXPECT_LT(Clock::now() - start, 8s);
  EXPECT_LE(body.size(), 8u);
}

// A demo site of its own on a free port, and the address of one of its video files.
class SiteVideo {
 public:
  SiteVideo() : server_(Options()) {}
  std::string Url(const std::string& playId = kPlayId) const {
    return "http://" + server_.HostPort() + "/v/" + playId + ".flv";
  }
  demo::DemoSite& Site() { return server_.Site(); }
  void Fault(const std::string& text) {
    std::string error;
    const auto fault = demo::ParseFaultSpec(text, &error);
    ASSERT_TRUE(fault.has_value()) << error;
    server_.Site().AddFault(kPlayId, *fault);
  }
  // The bytes of the file, after `replaced` replacements.
  static std::string Bytes(std::int64_t size, int replaced = 0) {
    return demo::VideoBytes(demo::FileSeed(kPlayId, replaced), 0, static_cast<size_t>(size));
  }
  static std::int64_t Size() { return demo::FindSeries("400050557")->episodes[0].size; }
  static constexpr const char* kPlayId = "400050557_1";

 private:
  static demo::SiteOptions Options() {
    demo::SiteOptions options;
    options.port = 0;
    return options;
  }
  demo::SiteServer server_;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// The words the command line shows in English.
bool Has(const Cause& cause, const std::string& part) { return Has(CauseWords(cause, Language::English), part); }

TEST(FaultMatrix, AnswersThatAreNoVideoFailTheTaskWithTheirCauseAndWriteNothing) {
  struct Case {
    const char* name;
    const char* fault;  // the demo site's switch
    const char* cause;
  };
  const Case cases[] = {
      {"a size beyond any disk", "claim:1000000000000000", "are free"},
      {"a Content-Length that is no number", "bad-length", "Content-Length that is no size"},
      {"204 No Content", "empty:204", "the server sent no video"},
      {"200 with Content-Length: 0", "empty:200", "the server sent no video"},
      {"a video sent gzip-compressed", "gzip", "the server sent the video compressed (gzip)"},
      {"a redirect without Location", "no-location", "without a usable Location"},
  };
  for (const Case& c : cases) {
    SiteVideo site;
    site.Fault(c.fault);
    test::TempDir dir;
    const fs::path target = dir / "file.flv";
    const auto start = Clock::now();
    const TaskOutcome outcome = RunToEnd(QuickParam(site.Url(), target));
    EXPECT_EQ(outcome.state, TaskState::Failed) << c.name;
    EXPECT_TRUE(Has(outcome.cause, c.cause)) << c.name << ": " << outcome.cause;
    EXPECT_FALSE(fs::exists(target)) << c.name;
    EXPECT_FALSE(fs::exists(PartPathFor(target))) << c.name;
    EXPECT_LT(Clock::now() - start, 10s) << c.name;
  }
}

// 80 KiB of header lines before the body.
std::string FloodedHead() {
  std::string head = "HTTP/1.1 200 OK\r\nContent-Type: video/x-flv\r\nContent-Length: 4\r\n";
  for (int i = 0; head.size() < 80 * 1024; ++i) head += "X-Filler-" + std::to_string(i) + ": " + std::string(40, 'f') + "\r\n";
  return head + "\r\nFLV!";
}

TEST(FaultMatrix, AnswersThatBreakHttpAreNamed) {
  struct Case {
    const char* name;
    std::string answer;
    const char* cause;
  };
  const Case cases[] = {
      {"a header block of 80 KiB", FloodedHead(), "the header block is larger than 64 KiB"},
      {"a status line that is not HTTP", "SSH-2.0-OpenSSH_9.2\r\nnot a web server\r\n", "the server's answer is not HTTP"},
      {"a 302 without Location", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", "without a usable Location"},
      {"a 301 to an address of another protocol",
       "HTTP/1.1 301 Moved\r\nLocation: gopher://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n", "without a usable Location"},
  };
  for (const Case& c : cases) {
    test::RawServer server([&c](const std::string&) { return c.answer; });
    test::TempDir dir;
    const TaskOutcome outcome = RunToEnd(QuickParam(server.Url("/file.flv"), dir / "file.flv"));
    EXPECT_EQ(outcome.state, TaskState::Failed) << c.name;
    EXPECT_TRUE(Has(outcome.cause, c.cause)) << c.name << ": " << outcome.cause;
    EXPECT_FALSE(fs::exists(dir / "file.flv")) << c.name;
  }
}

TEST(FaultMatrix, AControlFileInAFolderThatIsGoneSaysTheFolderIsMissing) {
  SiteVideo site;
  test::TempDir dir;
  const TaskOutcome outcome = RunToEnd(QuickParam(site.Url(), dir / "gone" / "file.flv"));
  EXPECT_EQ(outcome.state, TaskState::Failed);
  EXPECT_TRUE(Has(outcome.cause, "the folder " + (dir / "gone").string() + " is missing")) << outcome.cause;
}

TEST(FaultMatrix, AnswersNeverSilentForTheReceiveTimeOutEndAtTheirBounds) {
  // Never silent for the receive time-out of 1 s: one header line every 200 ms, never a whole
  // block; or a whole block, then one body byte every 300 ms.
  test::SlowHeaderServer slowHeaders(200ms);
  test::TestServer trickle;
  trickle.Trickle("/trickle.flv", "x", 300ms);
  struct Case {
    const char* name;
    std::string url;
    const char* cause;
  };
  const Case cases[] = {
      {"header lines one at a time", slowHeaders.Url(), "the header block took longer than 1000 ms"},
      {"a body byte at a time", trickle.Url("/trickle.flv"), "fewer than 1000 bytes in 2 s"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    TaskParam param = QuickParam(c.url, dir / "slow.flv");
    param.maxRetries = 0;
    param.lowSpeedBytes = 1000;
    param.lowSpeedWindowMs = 2000;
    const auto start = Clock::now();
    const TaskOutcome outcome = RunToEnd(param);
    EXPECT_EQ(outcome.state, TaskState::Failed) << c.name;
    EXPECT_TRUE(Has(outcome.cause, c.cause)) << c.name << ": " << outcome.cause;
    EXPECT_LT(Clock::now() - start, 10s) << c.name;
  }
}

TEST(FaultMatrix, APartOfAnotherVersionIsNeverSpliced) {
  // A server that ignores If-Range: the resume gets 206 of the new file, with its new ETag.
  const std::string before = test::PatternBytes(0, 300'000);
  const std::string after = test::PatternBytes(7, 300'000);
  test::TestServer server;
  std::atomic<int> served{0};
  server.Get("/file.flv", [&](const httplib::Request& request, httplib::Response& response) {
    const bool first = served++ == 0;
    const std::string& body = first ? before : after;
    response.set_header("ETag", first ? "\"one\"" : "\"two\"");
    response.set_header("Accept-Ranges", "bytes");
    size_t from = 0;
    const std::string range = request.get_header_value("Range");
    if (range.starts_with("bytes=")) from = std::stoul(range.substr(6));
    if (from > 0) {
      response.status = 206;
      response.set_header("Content-Range",
                          "bytes " + std::to_string(from) + "-299999/300000");
    }
    const size_t length = body.size() - from;
    const size_t cut = first ? 150'000 : length;
    response.set_content_provider(length, "video/x-flv",
                                  [&body, from, cut](size_t offset, size_t n, httplib::DataSink& sink) {
                                    if (offset >= cut) return false;
                                    return sink.write(body.data() + from + offset, std::min(n, cut - offset));
                                  });
  });
  test::TempDir dir;
  const fs::path target = dir / "file.flv";
  const TaskOutcome outcome = RunToEnd(QuickParam(server.Url("/file.flv"), target));
  ASSERT_EQ(outcome.state, TaskState::Finished) << outcome.cause;
  EXPECT_TRUE(test::ReadAll(target) == after) << "two files spliced";
  const auto requests = server.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[1].Header("If-Range"), "\"one\"");
}

TEST(FaultMatrix, ControlFilesWithAndWithoutAValidatorResumeWhereTheyStopped) {
  struct Case {
    const char* name;
    bool validator;  // false: a control file as the earlier release wrote it
  };
  for (const Case c : {Case{"earlier release", false}, Case{"with validator", true}}) {
    SiteVideo site;
    site.Fault("cut:150000,times=1");
    test::TempDir dir;
    const fs::path target = dir / "file.flv";
    TaskParam param = QuickParam(site.Url(), target);
    param.maxRetries = 0;
    ASSERT_EQ(RunToEnd(param).state, TaskState::Failed) << c.name;
    auto record = ReadPartRecord(PartPathFor(target));
    ASSERT_TRUE(record.has_value()) << c.name;
    EXPECT_EQ(record->done, 150'000) << c.name;
    EXPECT_EQ(record->validator.empty(), false) << c.name << ": the ETag is kept";
    if (!c.validator) {
      record->validator.clear();
      ASSERT_TRUE(WritePartRecord(PartPathFor(target), *record));
    }
    site.Site().Log().Clear();
    ASSERT_EQ(RunToEnd(param).state, TaskState::Finished) << c.name;
    EXPECT_TRUE(test::ReadAll(target) == SiteVideo::Bytes(SiteVideo::Size())) << c.name;
    const auto log = site.Site().Log().Snapshot();
    ASSERT_FALSE(log.empty()) << c.name;
    EXPECT_EQ(log.back().range, "bytes=150000-") << c.name;
  }
}

TEST(FaultMatrix, AResumeThatGetsAnotherFileOrTheWholeFileStartsAgainFromTheFirstByte) {
  struct Case {
    const char* name;
    const char* fault;  // acts from the second answer on
    int replaced;       // the version of the file that must be on disk
  };
  const Case cases[] = {
      {"the file was replaced by another of its size (new ETag)", "replace,times=1", 1},
      {"every range is answered from the first byte", "zero-range", 0},
  };
  for (const Case& c : cases) {
    // The first answer is cut half-way; the resume meets the fault.
    SiteVideo site;
    site.Fault("cut:150000,times=1");
    site.Fault(c.fault);
    test::TempDir dir;
    const fs::path target = dir / "file.flv";
    const TaskOutcome outcome = RunToEnd(QuickParam(site.Url(), target));
    ASSERT_EQ(outcome.state, TaskState::Finished) << c.name << ": " << outcome.cause;
    EXPECT_TRUE(test::ReadAll(target) == SiteVideo::Bytes(SiteVideo::Size(), c.replaced)) << c.name;
    EXPECT_FALSE(fs::exists(PartPathFor(target))) << c.name;
  }
}

TEST(FaultMatrix, AVolumeWithoutRoomForTheFileFailsBeforeAByteIsWritten) {
  test::TempDir dir;
  const fs::path volume = dir / "small";
  fs::create_directory(volume);
  // A volume of 1 MiB for a file of 2-3 MB; where no file system can be mounted, nothing to show.
  if (::mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{volume};
  SiteVideo site;
  const fs::path target = volume / "file.flv";
  const TaskOutcome outcome = RunToEnd(QuickParam(site.Url(), target));
  EXPECT_EQ(outcome.state, TaskState::Failed);
  EXPECT_TRUE(Has(outcome.cause, "the file needs 2.")) << outcome.cause;
  EXPECT_TRUE(Has(outcome.cause, "KB are free") || Has(outcome.cause, "MB are free")) << outcome.cause;
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(PartPathFor(target)));
}

// The download commands against the demo site with its fault switches: the row texts.
class CommandFaults : public DownloadTest {
 protected:
  void SetUp() override {
    ReadSeriesOf(demo::ids::kExampleB);
    folder_ = SaveDir() / GbkToUtf8(form_.CourseTitle());
  }

  std::string DownloadRow(int row) {
    form_.SetCurrentRow(ListControl::Episodes, row);
    DownloadAgain(form_, engine_, settings_);
    return GbkToUtf8(form_.Cell(ListControl::Episodes, row, 2));
  }

  fs::path FileOf(int row) const {
    return folder_ / (demo::FindSeries(demo::ids::kExampleB)->episodes[static_cast<size_t>(row)].title + ".flv");
  }

  static std::string PlayId(int row) { return std::string(demo::ids::kExampleB) + "_" + std::to_string(row + 1); }

  fs::path folder_;
};

TEST_F(CommandFaults, StatusAnswersEndTheRowAsTheyShould) {
  struct Case {
    const char* name;
    demo::FaultSpec fault;
    const char* rowText;
    int minRequests, maxRequests;
    std::chrono::milliseconds waited;  // at least, for the Retry-After
  };
  // The row is watched every 50 ms: a Retry-After of 2 s lasts 40 polls, and the row waits for it.
  const Case cases[] = {
      {"403 is final", Fault(demo::FaultKind::kStatus, 403), "下载失败", 1, 1, 0ms},
      {"500 is tried again, then given up", Fault(demo::FaultKind::kStatus, 500), "下载失败", 3, 3, 0ms},
      {"503 with Retry-After: 1, once", Fault(demo::FaultKind::kStatus, 503, 1, 1), "下载结束", 2, 2, 1s},
      {"429 with Retry-After: 2, once", Fault(demo::FaultKind::kStatus, 429, 1, 2), "下载结束", 2, 2, 2s},
      {"408, once", Fault(demo::FaultKind::kStatus, 408, 1), "下载结束", 2, 2, 0ms},
  };
  ASSERT_EQ(settings_.pollMs, 50);
  int row = 0;
  for (const Case& c : cases) {
    server_.Site().SetFault(PlayId(row), c.fault);
    const auto start = Clock::now();
    EXPECT_EQ(DownloadRow(row), c.rowText) << c.name;
    const int requests = server_.Site().VideoRequests(PlayId(row));
    EXPECT_GE(requests, c.minRequests) << c.name;
    EXPECT_LE(requests, c.maxRequests) << c.name;
    if (std::string(c.rowText) == "下载结束") {
      EXPECT_TRUE(test::ReadAll(FileOf(row)) == VideoOf(demo::ids::kExampleB, row + 1)) << c.name;
      EXPECT_GE(Clock::now() - start, c.waited) << c.name << ": the Retry-After was not waited for";
    } else {
      ExpectNothingCompleteLooking(FileOf(row), c.name);
    }
    ++row;
  }
}

TEST_F(CommandFaults, AnEmptyAnswerFailsTheRowAndALaterRunFetchesTheVideo) {
  for (const std::int64_t status : {204, 200}) {
    const int row = status == 204 ? 0 : 1;
    server_.Site().SetFault(PlayId(row), Fault(demo::FaultKind::kEmpty, status, 1));
    EXPECT_EQ(DownloadRow(row), "下载失败") << status;
    EXPECT_FALSE(fs::exists(FileOf(row))) << status;
    // The server has the video now: nothing was recorded complete, so it is fetched.
    EXPECT_EQ(DownloadRow(row), "下载结束") << status;
    EXPECT_TRUE(test::ReadAll(FileOf(row)) == VideoOf(demo::ids::kExampleB, row + 1)) << status;
  }
}

TEST_F(CommandFaults, AStallBeforeTheFirstBytesWithinTheEnginesBoundsStillSavesTheRow) {
  // Headers, then 2 s of silence (40 polls of the row) and a closed connection; the engine's
  // receive bound is longer, so it is the engine's retry, not the row's patience, that decides.
  settings_.task.receiveTimeoutMs = 4000;
  demo::FaultSpec stall = Fault(demo::FaultKind::kStall, 0, 1);
  stall.hold_seconds = 2;
  server_.Site().SetFault(PlayId(0), stall);
  const auto start = Clock::now();
  EXPECT_EQ(DownloadRow(0), "下载结束");
  EXPECT_GE(Clock::now() - start, 2s);
  EXPECT_EQ(server_.Site().VideoRequests(PlayId(0)), 2);
  EXPECT_TRUE(test::ReadAll(FileOf(0)) == VideoOf(demo::ids::kExampleB, 1));
}

TEST_F(CommandFaults, AResourceThatChangedSizeBetweenTriesIsFetchedAnewByteExact) {
  // The first answer is cut, and the file is longer afterwards: the resume sees another size.
  server_.Site().AddFault(PlayId(0), Fault(demo::FaultKind::kCut, 500'000, 1));
  server_.Site().AddFault(PlayId(0), Fault(demo::FaultKind::kGrow, 4096, 1));
  EXPECT_EQ(DownloadRow(0), "下载结束");
  const demo::Series* series = demo::FindSeries(demo::ids::kExampleB);
  const auto grown = static_cast<size_t>(series->episodes[0].size + 4096);
  const std::string bytes = test::ReadAll(FileOf(0));
  EXPECT_EQ(bytes.size(), grown);
  EXPECT_TRUE(bytes == demo::VideoBytes(demo::FileSeed(PlayId(0)), 0, grown));
  EXPECT_FALSE(fs::exists(PartPathFor(FileOf(0))));
}

TEST_F(CommandFaults, AFolderThatVanishesMidDownloadFailsTheRowAndWritesNothingElsewhere) {
  server_.Site().SetFault(PlayId(0), Fault(demo::FaultKind::kSlow, 200'000));
  std::thread remover([this] {
    test::PollUntil([this] { return fs::exists(FileOf(0)); });
    std::this_thread::sleep_for(300ms);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  });
  const std::string text = DownloadRow(0);
  remover.join();
  EXPECT_EQ(text, "下载失败");
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_TRUE(FilesWritten().empty());
}

TEST_F(CommandFaults, ATwoHundredMegabytePageIsCutAtTheBodyBound) {
  test::TestServer server;
  // A series page whose first episode links are real, followed by 200 MB of filler.
  constexpr size_t kSize = 200u << 20;
  server.Huge("/serie_400004700.shtml", kSize);
  Hosts hosts = hosts_;
  hosts.site = "127.0.0.1:" + std::to_string(server.Port());
  form_.SetText(TextBox::SeriesAddress, "http://" + hosts.site + "/serie_400004700.shtml");
  const auto start = Clock::now();
  ReadSeries(form_, hosts);
  EXPECT_LT(Clock::now() - start, 120s);
  EXPECT_EQ(form_.RowCount(ListControl::Episodes), 0);  // filler holds no episode
}

}  // namespace
}  // namespace lecdl
