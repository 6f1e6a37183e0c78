// Downloads over several connections: how the bytes are shared out, that every piece lands in
// place byte for byte, resumes from the control file, survives a cut and falls back to one
// connection when the server does not serve ranges.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <thread>

#include "engine/control_file.h"
#include "text/cause_text.h"
#include "engine/download_engine.h"
#include "engine/segment_plan.h"
#include "engine/download_job.h"
#include "engine_helpers.h"
#include "support/poll_until.h"
#include "support/temp_dir.h"
#include "support/test_server.h"

namespace lecdl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PatternBytes;
using test::PollUntil;
using test::ReadAll;
using test::TempDir;
using test::TestServer;
using test::RunToEnd;

constexpr std::int64_t kMiB = 1024 * 1024;

TEST(SegmentPlan, PiecesCoverTheSpansExactlyAndRespectTheMinimum) {
  struct Case {
    const char* name;
    std::vector<ByteSpan> spans;
    int count;
    std::int64_t minBytes;
    size_t expectedPieces;
  };
  const Case cases[] = {
      {"even split", {{0, 100}}, 4, 10, 4},
      {"uneven size", {{0, 99}}, 4, 10, 4},
      {"minimum caps the count", {{0, 100}}, 8, 30, 3},
      {"too small to split", {{0, 15}}, 4, 10, 1},
      {"two spans share the count", {{0, 40}, {60, 100}}, 4, 10, 4},
      {"one connection", {{5, 1000}}, 1, 10, 1},
      {"nothing missing", {}, 4, 10, 0},
  };
  for (const Case& c : cases) {
    const std::vector<ByteSpan> pieces = SplitEvenly(c.spans, c.count, c.minBytes);
    EXPECT_EQ(pieces.size(), c.expectedPieces) << c.name;
    // Joined in order, the pieces give back exactly the spans.
    std::vector<ByteSpan> joined;
    for (const ByteSpan& p : pieces) {
      EXPECT_LT(p.from, p.to) << c.name;
      if (!joined.empty() && joined.back().to == p.from) joined.back().to = p.to;
      else joined.push_back(p);
    }
    EXPECT_EQ(joined, c.spans) << c.name;
  }
}

TEST(SegmentPlan, CutsTheLargestSpanInHalfOnlyWhenBothHalvesAreWorthAConnection) {
  const auto cut = CutLargest({{0, 30}, {100, 200}, {300, 350}}, 10);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->index, 1u);
  EXPECT_EQ(cut->at, 150);
  EXPECT_FALSE(CutLargest({{0, 19}, {40, 50}}, 10).has_value());
  EXPECT_EQ(DonePrefix({{40, 50}}, 100), 40);
  EXPECT_EQ(DonePrefix({}, 100), 100);
}

TEST(ControlFile, KeepsTheMissingStretchesAndRejectsBrokenOnes) {
  TempDir dir;
  const fs::path part = dir / "a.flv.lecdl-part";
  const PartRecord record{"http://h/a.flv", 1000, 100, {{100, 200}, {500, 1000}}};
  ASSERT_TRUE(WritePartRecord(part, record));
  const auto read = ReadPartRecord(part);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->missing, record.missing);
  EXPECT_EQ(read->done, 100);

  for (const char* broken : {"missing=200-100", "missing=5-", "missing=100-2000", "missing=50-60"}) {
    test::WriteAll(part, std::string("lecdl-part 1\nurl=u\ntotal=1000\ndone=100\n") + broken + "\n");
    EXPECT_FALSE(ReadPartRecord(part).has_value()) << broken;
  }
}

// How the served file misbehaves.
struct RangeBehaviour {
  bool honourRange = true;
  std::int64_t cutFirstRangeAt = -1;     // >= 0: the first ranged answer closes after this many bytes
  std::chrono::milliseconds slowFrom0{0};  // pause per 64 KiB for answers that start at byte 0
  std::chrono::milliseconds slowAll{0};    // pause per 64 KiB for every answer
};

// GET and HEAD of `size` pattern bytes, "Accept-Ranges: bytes", single "a-b" or "a-" ranges.
void ServeRanges(TestServer& server, const std::string& path, std::int64_t size, RangeBehaviour behaviour) {
  auto ranged = std::make_shared<std::atomic<int>>(0);
  server.Get(path, [&server, size, behaviour, ranged](const httplib::Request& req, httplib::Response& res) {
    const_cast<httplib::Request&>(req).ranges.clear();  // answered here, not again by the server
    res.set_header("Accept-Ranges", "bytes");
    std::int64_t from = 0, to = size - 1;
    const std::string range = req.get_header_value("Range");
    bool cut = false;
    if (behaviour.honourRange && range.starts_with("bytes=")) {
      const size_t dash = range.find('-');
      from = static_cast<std::int64_t>(std::stoll(range.substr(6, dash - 6)));
      if (dash + 1 < range.size()) to = std::min<std::int64_t>(size - 1, std::stoll(range.substr(dash + 1)));
      res.status = 206;
      res.set_header("Content-Range",
                     "bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(size));
      cut = ranged->fetch_add(1) == 0 && behaviour.cutFirstRangeAt >= 0;
    }
    const auto pause = from == 0 && behaviour.slowFrom0.count() > 0 ? behaviour.slowFrom0 : behaviour.slowAll;
    const std::int64_t cutAt = cut ? behaviour.cutFirstRangeAt : -1;
    res.set_content_provider(static_cast<size_t>(to - from + 1), "application/octet-stream",
                             [&server, from, cutAt, pause](size_t offset, size_t length, httplib::DataSink& sink) {
                               if (cutAt >= 0 && static_cast<std::int64_t>(offset) >= cutAt) return false;
                               size_t piece = std::min<size_t>(length, 64 * 1024);
                               const std::string bytes = PatternBytes(from + static_cast<std::int64_t>(offset), piece);
                               if (!sink.write(bytes.data(), bytes.size())) return false;
                               return pause.count() == 0 || server.Pause(pause);
                             });
  });
}

TaskParam Connections(int n, std::string source, fs::path target) {
  return test::FastParam(std::move(source), std::move(target), n);
}

std::vector<std::string> Ranges(const TestServer& server) {
  std::vector<std::string> ranges;
  for (const auto& r : server.Requests()) {
    if (r.method == "GET") ranges.push_back(r.Header("Range"));
  }
  return ranges;
}

TEST(SegmentedDownload, FourConnectionsLandEveryByteInPlace) {
  TestServer server;
  constexpr std::int64_t kSize = 16 * kMiB + 12345;
  ServeRanges(server, "/big.flv", kSize, {});
  TempDir dir;
  const fs::path target = dir / "big.flv";
  DownloadEngine engine;
  const TaskOutcome outcome = RunToEnd(engine, Connections(4, server.Url("/big.flv"), target));

  ASSERT_EQ(outcome.state, TaskState::Finished) << outcome.cause;
  EXPECT_EQ(outcome.totalBytes, kSize);
  EXPECT_TRUE(ReadAll(target) == PatternBytes(0, kSize));
  EXPECT_FALSE(fs::exists(PartPathFor(target)));
  const std::vector<std::string> ranges = Ranges(server);
  ASSERT_GE(ranges.size(), 4u);
  // The pieces arrive in any order; one of them starts the file.
  EXPECT_TRUE(std::any_of(ranges.begin(), ranges.end(), [](const std::string& r) { return r.starts_with("bytes=0-"); }));
  for (const std::string& r : ranges) EXPECT_NE(r.back(), '-') << r;  // every piece asks for its end
}

TEST(SegmentedDownload, SmallFilesAndOneConnectionUseASingleRequest) {
  TestServer server;
  ServeRanges(server, "/small.flv", 2 * kMiB, {});
  ServeRanges(server, "/big.flv", 16 * kMiB, {});
  TempDir dir;
  DownloadEngine engine;
  ASSERT_EQ(RunToEnd(engine, Connections(4, server.Url("/small.flv"), dir / "small.flv")).state, TaskState::Finished);
  ASSERT_EQ(RunToEnd(engine, Connections(1, server.Url("/big.flv"), dir / "big.flv")).state, TaskState::Finished);
  EXPECT_EQ(Ranges(server), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(ReadAll(dir / "big.flv") == PatternBytes(0, 16 * kMiB));
}

TEST(SegmentedDownload, ACutPieceIsFetchedAgainFromWhereItStopped) {
  TestServer server;
  constexpr std::int64_t kSize = 16 * kMiB;
  ServeRanges(server, "/cut.flv", kSize, {.cutFirstRangeAt = 1 * kMiB});
  TempDir dir;
  const fs::path target = dir / "cut.flv";
  DownloadEngine engine;
  const TaskOutcome outcome = RunToEnd(engine, Connections(4, server.Url("/cut.flv"), target));

  ASSERT_EQ(outcome.state, TaskState::Finished) << outcome.cause;
  EXPECT_TRUE(ReadAll(target) == PatternBytes(0, kSize));
  EXPECT_GE(Ranges(server).size(), 5u);
}

TEST(SegmentedDownload, AServerThatIgnoresRangesIsReadWithOneConnection) {
  TestServer server;
  constexpr std::int64_t kSize = 12 * kMiB;
  ServeRanges(server, "/whole.flv", kSize, {.honourRange = false});
  TempDir dir;
  const fs::path target = dir / "whole.flv";
  DownloadEngine engine;
  const TaskOutcome outcome = RunToEnd(engine, Connections(4, server.Url("/whole.flv"), target));

  ASSERT_EQ(outcome.state, TaskState::Finished) << outcome.cause;
  EXPECT_EQ(fs::file_size(target), static_cast<std::uintmax_t>(kSize));
  EXPECT_TRUE(ReadAll(target) == PatternBytes(0, kSize));
}

TEST(SegmentedDownload, ASlowPieceIsSharedWithConnectionsThatFinished) {
  TestServer server;
  constexpr std::int64_t kSize = 32 * kMiB;
  // The first quarter trickles; the other pieces are done long before it.
  ServeRanges(server, "/uneven.flv", kSize, {.slowFrom0 = 30ms});
  TempDir dir;
  const fs::path target = dir / "uneven.flv";
  DownloadEngine engine;
  const TaskOutcome outcome = RunToEnd(engine, Connections(4, server.Url("/uneven.flv"), target));

  ASSERT_EQ(outcome.state, TaskState::Finished) << outcome.cause;
  EXPECT_TRUE(ReadAll(target) == PatternBytes(0, kSize));
  // Beyond the four first pieces, at least one request took over the back of the slow one.
  const std::vector<std::string> ranges = Ranges(server);
  ASSERT_GT(ranges.size(), 4u);
  std::set<std::int64_t> starts;
  for (const std::string& r : ranges) starts.insert(std::stoll(r.substr(6)));
  EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [](std::int64_t s) { return s > 0 && s < 8 * kMiB; }));
}

TEST(SegmentedDownload, EveryPieceResumesFromTheControlFile) {
  TestServer slow;
  constexpr std::int64_t kSize = 16 * kMiB;
  ServeRanges(slow, "/resume.flv", kSize, {.slowAll = 20ms});
  TempDir dir;
  const fs::path target = dir / "resume.flv";
  {
    DownloadEngine engine;
    ASSERT_TRUE(engine.AddTask(Connections(4, slow.Url("/resume.flv"), target)));
    PollUntil([&] { return engine.ReceivedBytes() >= 2 * kMiB; }, 10s, 5ms);
    ASSERT_GE(engine.ReceivedBytes(), 2 * kMiB);
  }  // destroyed mid-way: the pieces stop where they are
  auto record = ReadPartRecord(PartPathFor(target));
  ASSERT_TRUE(record.has_value());
  ASSERT_GE(record->missing.size(), 2u);
  std::int64_t missingBytes = 0;
  for (const ByteSpan& span : record->missing) missingBytes += span.to - span.from;
  EXPECT_LT(missingBytes, kSize);

  // The same file, now on another server: only the missing stretches are asked for.
  TestServer fast;
  ServeRanges(fast, "/resume.flv", kSize, {});
  record->url = fast.Url("/resume.flv");
  ASSERT_TRUE(WritePartRecord(PartPathFor(target), *record));
  DownloadEngine again;
  const TaskOutcome outcome = RunToEnd(again, Connections(4, fast.Url("/resume.flv"), target));
  ASSERT_EQ(outcome.state, TaskState::Finished) << outcome.cause;
  EXPECT_TRUE(ReadAll(target) == PatternBytes(0, kSize));
  // No request starts on bytes that were already on disk.
  const std::vector<std::string> ranges = Ranges(fast);
  ASSERT_FALSE(ranges.empty());
  for (const std::string& r : ranges) {
    const std::int64_t start = std::stoll(r.substr(6));
    EXPECT_TRUE(std::any_of(record->missing.begin(), record->missing.end(),
                            [start](const ByteSpan& span) { return span.from <= start && start < span.to; }))
        << r;
  }
}

// Control files as the program wrote them before one connection and several shared one job
// (literal texts, so that a change in the writer cannot hide a change in the reader): a
// half-finished download resumes where its record says, with either number of connections.
TEST(SegmentedDownload, ControlFilesOfTheEarlierReleaseResume) {
  constexpr std::int64_t kSize = 12 * kMiB;
  struct Case {
    const char* name;
    int connections;
    std::string lines;               // after the url line
    std::vector<ByteSpan> missing;   // what the record leaves to fetch
  };
  const std::string total = "total=" + std::to_string(kSize) + "\n";
  const Case cases[] = {
      {"one connection", 1, total + "done=3145728\n", {{3 * kMiB, kSize}}},
      {"one connection's record, four connections", 4, total + "done=3145728\n", {{3 * kMiB, kSize}}},
      {"four connections", 4, total + "done=1048576\nmissing=1048576-2097152\nmissing=7340032-12582912\n",
       {{1 * kMiB, 2 * kMiB}, {7 * kMiB, kSize}}},
      {"four connections' record, one connection", 1,
       total + "done=1048576\nmissing=1048576-2097152\nmissing=7340032-12582912\n", {{1 * kMiB, kSize}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server;
    ServeRanges(server, "/old.flv", kSize, {});
    TempDir dir;
    const fs::path target = dir / "old.flv";
    // The file as the earlier release left it: full size, zeros where bytes are missing.
    std::string held = PatternBytes(0, kSize);
    for (const ByteSpan& span : c.missing) {
      std::fill(held.begin() + span.from, held.begin() + span.to, '\0');
    }
    test::WriteAll(target, held);
    test::WriteAll(PartPathFor(target), "lecdl-part 1\nurl=" + server.Url("/old.flv") + "\n" + c.lines);

    DownloadEngine engine;
    const TaskOutcome outcome = RunToEnd(engine, Connections(c.connections, server.Url("/old.flv"), target));
    ASSERT_EQ(outcome.state, TaskState::Finished) << outcome.cause;
    EXPECT_TRUE(ReadAll(target) == PatternBytes(0, kSize));
    EXPECT_FALSE(fs::exists(PartPathFor(target)));
    const std::vector<std::string> ranges = Ranges(server);
    ASSERT_FALSE(ranges.empty());
    for (const std::string& r : ranges) {
      ASSERT_TRUE(r.starts_with("bytes=")) << "a whole body was asked for";
      const std::int64_t start = std::stoll(r.substr(6));
      EXPECT_TRUE(std::any_of(c.missing.begin(), c.missing.end(),
                              [start](const ByteSpan& span) { return span.from <= start && start < span.to; }))
          << r;
    }
  }
}

// The speed limit is the download's, not each connection's: four connections together keep to
// it, and the bytes still land in place.
TEST(SegmentedDownload, TheSpeedLimitHoldsAllConnectionsTogether) {
  TestServer server;
  constexpr std::int64_t kSize = 16 * kMiB;
  ServeRanges(server, "/limited.flv", kSize, {});
  TempDir dir;
  DownloadEngine engine;
  TaskParam param = Connections(4, server.Url("/limited.flv"), dir / "limited.flv");
  param.speedLimitBytesPerSecond = 8 * kMiB;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunToEnd(engine, param).state, TaskState::Finished);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1750ms);
  EXPECT_GE(Ranges(server).size(), 4u);
  EXPECT_TRUE(ReadAll(dir / "limited.flv") == PatternBytes(0, kSize));
}

}  // namespace
}  // namespace lecdl
