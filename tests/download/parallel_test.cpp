// Several episodes at once: each lane saves its own episode on its own engine, the outcomes stay
// in page order, a cancel stops every lane, and the runs of several threads share a folder.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "ops/batch_download.h"
#include "ops/runner.h"
#include "download_fixture.h"
#include "support/poll_until.h"

namespace lecdl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every video answer capped, so that episodes overlap in time.
demo::SiteOptions Capped(std::int64_t bytesPerSecond) {
  demo::SiteOptions options;
  options.port = 0;
  options.rate_limit = bytesPerSecond;
  return options;
}

class ParallelTest : public DownloadTest {
 protected:
  ParallelTest() : DownloadTest(Capped(4'000'000)) { settings_.parallel = 4; }

  // Watches the rows' progress cells: how many rows were being downloaded at the same time.
  void WatchRows() {
    form_.onCell = [this](ListControl list, int row, int column, const std::string& text) {
      if (list != ListControl::Episodes || column != kEpisodeProgress) return;
      const std::lock_guard<std::mutex> hold(watchMutex_);
      const std::string utf8 = GbkToUtf8(text);
      if (!utf8.empty() && utf8.back() == '%') {
        downloading_[row] = true;
      } else {
        downloading_.erase(row);
      }
      mostAtOnce_ = std::max(mostAtOnce_, static_cast<int>(downloading_.size()));
    };
  }
  int MostAtOnce() {
    const std::lock_guard<std::mutex> hold(watchMutex_);
    return mostAtOnce_;
  }
  int DownloadingNow() {
    const std::lock_guard<std::mutex> hold(watchMutex_);
    return static_cast<int>(downloading_.size());
  }

  // The folder's record: every video file of the series complete at its size on disk.
  static void ExpectRecordedComplete(const fs::path& folder, size_t files) {
    const auto record = ReadFolderRecord(folder);
    ASSERT_TRUE(record);
    size_t videos = 0;
    for (const RecordedFile& file : record->files) {
      if (fs::path(file.name).extension() != ".flv") continue;
      ++videos;
      EXPECT_EQ(file.size, static_cast<std::int64_t>(fs::file_size(folder / file.name))) << file.name;
    }
    EXPECT_EQ(videos, files);
  }

  std::mutex watchMutex_;
  std::map<int, bool> downloading_;
  int mostAtOnce_ = 0;
};

TEST_F(ParallelTest, RowsSavedSideBySideEndInRowOrderByteForByte) {
  ReadSeriesOf(demo::ids::kExampleB);
  WatchRows();
  const RunOutcome outcome = DownloadAll(form_, engine_, settings_);

  const auto& episodes = demo::FindSeries(demo::ids::kExampleB)->episodes;
  ASSERT_EQ(outcome.end, RunEnd::Finished);
  ASSERT_EQ(outcome.items.size(), episodes.size());
  const fs::path folder = SaveDir() / GbkToUtf8(form_.CourseTitle());
  for (size_t i = 0; i < episodes.size(); ++i) {
    EXPECT_EQ(outcome.items[i].position, static_cast<int>(i) + 1);
    EXPECT_EQ(outcome.items[i].state, ItemState::Done) << i;
    EXPECT_EQ(test::ReadAll(folder / (episodes[i].title + ".flv")), VideoOf(demo::ids::kExampleB, static_cast<int>(i) + 1))
        << episodes[i].title;
  }
  EXPECT_GE(MostAtOnce(), 2);  // they did overlap
  EXPECT_EQ(ProgressColumn(), std::vector<std::string>(episodes.size(), "下载结束"));
  ASSERT_EQ(form_.messages.size(), 1u);  // the one closing message, after every lane ended
  EXPECT_EQ(FilesWritten().size(), episodes.size());
  ExpectRecordedComplete(folder, episodes.size());
}

TEST_F(ParallelTest, ACancelStopsEveryLaneAndTheNextRunResumesEachFile) {
  ReadSeriesOf(demo::ids::kExampleB);
  WatchRows();
  server_.Site().SetFault("*", Fault(demo::FaultKind::kSlow, 300'000));
  bool underWay = false;
  std::thread cancel([this, &underWay] {
    underWay = test::PollUntil([this] { return DownloadingNow() >= 3; }, 20s);
    std::this_thread::sleep_for(300ms);
    form_.RunCancel().Cancel();
  });
  const RunOutcome cut = DownloadAll(form_, engine_, settings_);
  cancel.join();
  EXPECT_TRUE(underWay);
  EXPECT_EQ(cut.end, RunEnd::Cancelled);
  const fs::path folder = SaveDir() / GbkToUtf8(form_.CourseTitle());
  int marked = 0;
  for (const auto& entry : fs::directory_iterator(folder)) marked += entry.path().extension() == ".lecdl-part";
  EXPECT_GE(marked, 3);  // every episode under way keeps its control file

  server_.Site().ClearFaults();
  server_.Site().Log().Clear();
  form_.RunCancel().Reset();
  const RunOutcome again = DownloadAll(form_, engine_, settings_);
  ASSERT_EQ(again.end, RunEnd::Finished);
  const auto& episodes = demo::FindSeries(demo::ids::kExampleB)->episodes;
  for (size_t i = 0; i < episodes.size(); ++i) {
    EXPECT_EQ(test::ReadAll(folder / (episodes[i].title + ".flv")), VideoOf(demo::ids::kExampleB, static_cast<int>(i) + 1))
        << episodes[i].title;
  }
  // The files cut off went on from where they stopped.
  int resumed = 0;
  for (const demo::LoggedRequest& request : server_.Site().Log().Snapshot()) {
    resumed += request.method == "GET" && request.range.rfind("bytes=0-", 0) != 0 && !request.range.empty();
  }
  EXPECT_GE(resumed, 3);
  ExpectRecordedComplete(folder, episodes.size());
}

// Two runs in two threads of one process into one folder: each file once, whole, recorded once.
TEST_F(ParallelTest, RunsInThreadsOfOneProcessShareTheFolder) {
  ReadSeriesOf(demo::ids::kExampleB);
  MemoryForm second;
  second.SetText(TextBox::EpisodeDirectory, GbkPath(SaveDir()));
  second.SetText(TextBox::SeriesAddress, form_.Text(TextBox::SeriesAddress));
  ReadSeries(second, hosts_);
  second.messages.clear();
  DownloadEngine secondEngine;
  RunOutcome other;
  std::thread thread([&] { other = DownloadAll(second, secondEngine, settings_); });
  const RunOutcome outcome = DownloadAll(form_, engine_, settings_);
  thread.join();

  const auto& episodes = demo::FindSeries(demo::ids::kExampleB)->episodes;
  for (const RunOutcome* run : {&outcome, static_cast<const RunOutcome*>(&other)}) {
    ASSERT_EQ(run->items.size(), episodes.size());
    for (const ItemOutcome& item : run->items) {
      EXPECT_TRUE(item.state == ItemState::Done || item.state == ItemState::AlreadyComplete) << GbkToUtf8(item.name);
    }
  }
  const fs::path folder = SaveDir() / GbkToUtf8(form_.CourseTitle());
  EXPECT_EQ(FilesWritten().size(), episodes.size());  // no "(2)", no control file
  for (size_t i = 0; i < episodes.size(); ++i) {
    EXPECT_EQ(test::ReadAll(folder / (episodes[i].title + ".flv")), VideoOf(demo::ids::kExampleB, static_cast<int>(i) + 1));
  }
  ExpectRecordedComplete(folder, episodes.size());
}

// A batch's episodes side by side: skipped, failed and saved ones in page order.
TEST_F(ParallelTest, BatchEpisodesKeepThePageOrderWhateverEndsFirst) {
  const int row = form_.AppendRow(ListControl::SearchResults);
  form_.SetCell(ListControl::SearchResults, row, kSeriesIdColumn, demo::ids::kBrokenAddr);
  form_.CheckRow(ListControl::SearchResults, row, true);
  const RunOutcome outcome = BatchDownload(form_, engine_, hosts_, settings_);
  ASSERT_EQ(outcome.parts.size(), 1u);
  std::vector<std::pair<int, ItemState>> states;
  for (const ItemOutcome& item : outcome.parts[0].items) states.emplace_back(item.position, item.state);
  EXPECT_EQ(states, (std::vector<std::pair<int, ItemState>>{{1, ItemState::Done},
                                                             {2, ItemState::Failed},  // names no video
                                                             {3, ItemState::Skipped},  // too short to read
                                                             {4, ItemState::Failed},
                                                             {5, ItemState::Done}}));
  const demo::Series& series = *demo::FindSeries(demo::ids::kBrokenAddr);
  const fs::path folder = SaveDir() / series.title;
  EXPECT_EQ(test::ReadAll(folder / (series.episodes[0].title + ".flv")), VideoOf(demo::ids::kBrokenAddr, 1));
  EXPECT_EQ(test::ReadAll(folder / (series.episodes[4].title + ".flv")), VideoOf(demo::ids::kBrokenAddr, 5));
}

}  // namespace
}  // namespace lecdl
