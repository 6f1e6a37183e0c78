// The page fetches, the download engine and the operations over the in-memory window against a
// demo site that runs outside this process: under Wine the Windows build has no demo site of
// its own, so the runner starts the Linux one and names it in LECDL_DEMO_SITE (host:port). The
// files are compared with what the site says it serves: each download against a second fetch
// of the same address through a plain page fetch.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "text/cause_text.h"
#include "app/hosts.h"
#include "engine/control_file.h"
#include "engine/download_engine.h"
#include "net/fetch.h"
#include "ops/episode_task.h"
#include "ops/memory_form.h"
#include "ops/runner.h"
#include "ops/search.h"
#include "ops/series_reader.h"
#include "os/path_text.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace lecdl {
namespace {

constexpr const char* kSeries = "400050557";  // a series of the demo site's catalogue

class RemoteSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* site = std::getenv("LECDL_DEMO_SITE");
    if (site == nullptr || site[0] == '\0') GTEST_SKIP() << "LECDL_DEMO_SITE (host:port of a running demo site) is not set";
    hosts_.site = hosts_.video = hosts_.stats = hosts_.status = hosts_.update = site;
    save_ = dir_.Path() / Utf8Path("\xE4\xBF\x9D\xE5\xAD\x98");  // 保存: a folder no ANSI code page spells
    std::filesystem::create_directory(save_);
    form_.SetText(TextBox::EpisodeDirectory, PathText(PathUtf8(save_)));
    settings_.pollMs = 50;
    settings_.task.connectTimeoutMs = 5000;
    settings_.task.receiveTimeoutMs = 5000;
    settings_.task.retryBaseMs = 50;
  }

  void ReadTheSeries() {
    form_.SetText(TextBox::SeriesAddress, "http://" + hosts_.site + "/serie_" + kSeries + ".shtml");
    const RunOutcome read = ReadSeries(form_, hosts_);
    ASSERT_TRUE(read.failure.Empty()) << read.failure;
    form_.messages.clear();
  }

  // The body the site serves at `address`, fetched in one piece.
  static std::string Body(const std::string& address) {
    FetchRequest request;
    request.url = address;
    FetchResult result;
    std::string body = WebFetch(request, result);
    EXPECT_EQ(result.end, FetchEnd::Complete) << address << ": " << result.cause;
    return body;
  }

  test::TempDir dir_;
  std::filesystem::path save_;
  Hosts hosts_;
  MemoryForm form_;
  DownloadSettings settings_;
};

TEST_F(RemoteSiteTest, ReadsASeriesAndSearches) {
  ReadTheSeries();
  const auto& rows = form_.Rows(ListControl::Episodes);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(GbkToUtf8(rows[0].cells[0]), "\xE7\xAC\xAC" "1\xE8\xAE\xB2 \xE7\xBB\xAA\xE8\xAE\xBA");  // 第1讲 绪论
  EXPECT_EQ(rows[0].cells[1], "http://" + hosts_.site + "/v/" + kSeries + "_1.flv");

  form_.SetText(TextBox::Keyword, Utf8ToGbk("\xE6\x95\xB0\xE6\x8D\xAE"));  // 数据
  const RunOutcome found = SearchSite(form_, hosts_);
  EXPECT_TRUE(found.failure.Empty()) << found.failure;
  EXPECT_FALSE(form_.Rows(ListControl::SearchResults).empty());
}

TEST_F(RemoteSiteTest, EngineDownloadsOverOneAndOverSeveralConnections) {
  const std::string address = "http://" + hosts_.site + "/v/" + kSeries + "_2.flv";
  const std::string expected = Body(address);
  ASSERT_GT(expected.size(), 100000u);
  for (const int connections : {1, 4}) {
    SCOPED_TRACE(connections);
    DownloadEngine engine;
    TaskParam param = settings_.task;
    param.source = address;
    param.target = save_ / Utf8Path("\xE7\xAC\xAC" "2\xE8\xAE\xB2 " + std::to_string(connections) + ".flv");
    param.connections = connections;
    ASSERT_TRUE(engine.AddTask(param));
    ASSERT_TRUE(engine.WaitUntilIdle(std::chrono::seconds(120)));
    EXPECT_EQ(engine.LastOutcome().state, TaskState::Finished) << engine.LastOutcome().cause;
    EXPECT_TRUE(test::ReadAll(param.target) == expected);
    EXPECT_FALSE(std::filesystem::exists(PartPathFor(param.target)));
  }
}

TEST_F(RemoteSiteTest, DownloadAllSavesIntoTheCourseFolderAndKnowsItsFilesNextTime) {
  ReadTheSeries();
  DownloadEngine engine;
  const RunOutcome first = DownloadAll(form_, engine, settings_);
  ASSERT_TRUE(first.failure.Empty()) << first.failure;
  ASSERT_EQ(first.items.size(), 6u);
  const auto& rows = form_.Rows(ListControl::Episodes);
  const std::filesystem::path folder = save_ / Utf8Path(GbkToUtf8(form_.CourseTitle()));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(first.items[i].state, ItemState::Done) << first.items[i].cause;
    const std::filesystem::path file = folder / Utf8Path(GbkToUtf8(rows[i].cells[0]) + ".flv");
    EXPECT_TRUE(test::ReadAll(file) == Body(rows[i].cells[1])) << PathUtf8(file);
  }
  const RunOutcome second = DownloadAll(form_, engine, settings_);
  for (const ItemOutcome& item : second.items) EXPECT_EQ(item.state, ItemState::AlreadyComplete) << item.cause;
}

}  // namespace
}  // namespace lecdl
