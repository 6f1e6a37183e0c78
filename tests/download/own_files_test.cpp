// What a download leaves in the save folder when titles collide, a file is already there, an
// episode is no video, or a finished folder was copied: nothing but the episode's own file is
// ever written, and a complete one is not fetched again.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include "ops/batch_download.h"
#include "ops/folder_record.h"
#include "text/cause_text.h"
#include "ops/runner.h"
#include "download_fixture.h"
#include "ops/search.h"

namespace lecdl {
namespace {

namespace fs = std::filesystem;

class OwnFilesTest : public DownloadTest {
 protected:
  void ReadRange(const char* id, int first, int last) {
    form_.Tick(CheckBox::RangeOption, true);
    form_.SetText(TextBox::RangeFirst, std::to_string(first));
    form_.SetText(TextBox::RangeLast, std::to_string(last));
    ReadSeriesOf(id);
    form_.Tick(CheckBox::RangeOption, false);
  }

  // Ticked rows for a batch, as a search would give them.
  void Batch(std::initializer_list<const char*> ids) {
    form_.ClearRows(ListControl::SearchResults);
    for (const char* id : ids) {
      const int row = form_.AppendRow(ListControl::SearchResults);
      form_.SetCell(ListControl::SearchResults, row, kCourseName, G(demo::FindSeries(id)->title));
      form_.SetCell(ListControl::SearchResults, row, kSeriesIdColumn, id);
      form_.CheckRow(ListControl::SearchResults, row, true);
    }
  }

  // Requests for video files (any method) since the log was last cleared.
  std::vector<std::string> VideoRequests() {
    std::vector<std::string> targets = server_.Site().Log().Targets("/v/");
    for (std::string& target : server_.Site().Log().Targets("/cn/v/")) targets.push_back(std::move(target));
    return targets;
  }

  std::string SeriesCell(int row) { return GbkToUtf8(form_.Cell(ListControl::SearchResults, row, kSearchProgress)); }

  static std::vector<ItemState> States(const RunOutcome& outcome) {
    std::vector<ItemState> states;
    for (const ItemOutcome& item : outcome.items) states.push_back(item.state);
    return states;
  }

  static std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

using S = ItemState;

TEST_F(OwnFilesTest, SeriesWithOneCourseTitleKeepToTheirOwnFolders) {
  Batch({demo::ids::kSameTitleA, demo::ids::kSameTitleB});
  const RunOutcome first = BatchDownload(form_, engine_, hosts_, settings_);
  EXPECT_TRUE(first.Succeeded());
  ASSERT_EQ(first.parts.size(), 2u);
  EXPECT_TRUE(first.parts[0].notes.empty());
  ASSERT_EQ(first.parts[1].notes.size(), 1u);  // said, not counted as an episode
  EXPECT_NE(first.parts[1].notes[0].find("有机化学导论 (2)"), std::string::npos) << first.parts[1].notes[0];
  EXPECT_EQ(first.Count(S::Done), 4);

  const std::pair<const char*, const char*> folders[] = {{demo::ids::kSameTitleA, "有机化学导论"},
                                                         {demo::ids::kSameTitleB, "有机化学导论 (2)"}};
  const auto checkFolders = [&] {
    for (const auto& [id, name] : folders) {
      const fs::path folder = SaveDir() / name;
      EXPECT_EQ(test::ReadAll(folder / "有机化学 第1讲.flv"), VideoOf(id, 1)) << name;
      EXPECT_EQ(test::ReadAll(folder / "有机化学 第2讲.flv"), VideoOf(id, 2)) << name;
      // Each file is known by its play id too, whatever its title or place on the page becomes.
      std::optional<FolderRecord> record = ReadFolderRecord(folder);
      ASSERT_TRUE(record && record->FileNamed("有机化学 第2讲.flv")) << name;
      EXPECT_EQ(record->FileNamed("有机化学 第2讲.flv")->playId, std::string(id) + "_2") << name;
      const std::string details = GbkToUtf8(test::ReadAll(folder / "简介.txt"));
      EXPECT_EQ(details.find("原链接：http://" + hosts_.site + "/serie_" + id + ".shtml\r\n"), 0u) << details;
    }
    EXPECT_EQ(FilesIn(SaveDir()), (std::vector<std::string>{"有机化学导论", "有机化学导论 (2)"}));
  };
  checkFolders();

  // In the other order, and by the episode list as well: each series finds its own folder, and
  // nothing is fetched again.
  server_.Site().Log().Clear();
  Batch({demo::ids::kSameTitleB, demo::ids::kSameTitleA});
  const RunOutcome again = BatchDownload(form_, engine_, hosts_, settings_);
  EXPECT_TRUE(again.Succeeded());
  EXPECT_EQ(again.Count(S::AlreadyComplete), 4);
  ReadSeriesOf(demo::ids::kSameTitleB);
  const RunOutcome rows = DownloadAll(form_, engine_, settings_);
  EXPECT_EQ(States(rows), (std::vector<S>{S::AlreadyComplete, S::AlreadyComplete}));
  EXPECT_EQ(form_.openedFolders.back(), GbkPath(SaveDir() / "有机化学导论 (2)") + "/");
  EXPECT_EQ(VideoRequests(), std::vector<std::string>{});
  checkFolders();
}

TEST_F(OwnFilesTest, EqualTitlesKeepTheirFileNamesWhateverTheRange) {
  const fs::path folder = SaveDir() / "有机合成习题精讲";
  ReadRange(demo::ids::kEqualTitles, 13, 13);
  EXPECT_EQ(States(DownloadAll(form_, engine_, settings_)), std::vector<S>{S::Done});
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{".lecdl-index", "习题课 (2).flv"}));
  EXPECT_EQ(ReadFolderRecord(folder)->FileNamed("习题课 (2).flv")->playId, std::string(demo::ids::kEqualTitles) + "_13");

  ReadRange(demo::ids::kEqualTitles, 12, 13);
  EXPECT_EQ(States(DownloadAll(form_, engine_, settings_)), (std::vector<S>{S::Done, S::AlreadyComplete}));
  EXPECT_EQ(test::ReadAll(folder / "习题课.flv"), VideoOf(demo::ids::kEqualTitles, 12));
  EXPECT_EQ(test::ReadAll(folder / "习题课 (2).flv"), VideoOf(demo::ids::kEqualTitles, 13));

  // The whole list with the last row ticked, and a batch of the series, name them the same.
  server_.Site().Log().Clear();
  ReadSeriesOf(demo::ids::kEqualTitles);
  form_.CheckRow(ListControl::Episodes, 12, true);
  EXPECT_EQ(States(DownloadChecked(form_, engine_, settings_)), std::vector<S>{S::AlreadyComplete});
  Batch({demo::ids::kEqualTitles});
  const RunOutcome batch = BatchDownload(form_, engine_, hosts_, settings_);
  ASSERT_EQ(batch.parts.size(), 1u);
  ASSERT_EQ(batch.parts[0].items.size(), 13u);
  EXPECT_EQ(batch.parts[0].items[11].state, S::AlreadyComplete);
  EXPECT_EQ(batch.parts[0].items[12].state, S::AlreadyComplete);
  EXPECT_EQ(batch.Count(S::Done), 11);
  EXPECT_EQ(server_.Site().VideoRequests(demo::PlayId(*demo::FindSeries(demo::ids::kEqualTitles), 12)), 0);
  EXPECT_EQ(server_.Site().VideoRequests(demo::PlayId(*demo::FindSeries(demo::ids::kEqualTitles), 13)), 0);
  EXPECT_EQ(test::ReadAll(folder / "习题课 (2).flv"), VideoOf(demo::ids::kEqualTitles, 13));
}

TEST_F(OwnFilesTest, AUsersFileIsKeptAndTheEpisodeSavedBesideIt) {
  const fs::path folder = SaveDir() / "中国古代史专题";
  fs::create_directories(folder);
  test::WriteAll(folder / "先秦时期.flv", "my own notes");

  ReadSeriesOf(demo::ids::kExampleB);
  form_.CheckRow(ListControl::Episodes, 0, true);
  form_.CheckRow(ListControl::Episodes, 1, true);
  const RunOutcome first = DownloadChecked(form_, engine_, settings_);
  EXPECT_TRUE(first.Succeeded());
  ASSERT_EQ(first.items.size(), 2u);
  EXPECT_NE(first.items[0].note.find("先秦时期 (2).flv"), std::string::npos) << first.items[0].note;
  EXPECT_EQ(ProgressColumn()[0], "下载结束");
  EXPECT_EQ(test::ReadAll(folder / "先秦时期.flv"), "my own notes");
  EXPECT_EQ(test::ReadAll(folder / "先秦时期 (2).flv"), VideoOf(demo::ids::kExampleB, 1));

  // The window's "下载选中" again, then a batch into the same folder: the episode's file is the
  // numbered one now, complete; the user's file is never touched.
  const RunOutcome again = DownloadChecked(form_, engine_, settings_);
  EXPECT_EQ(States(again), (std::vector<S>{S::AlreadyComplete, S::AlreadyComplete}));
  Batch({demo::ids::kExampleB});
  const RunOutcome batch = BatchDownload(form_, engine_, hosts_, settings_);
  EXPECT_TRUE(batch.Succeeded());
  EXPECT_EQ(batch.Count(S::AlreadyComplete), 2);
  EXPECT_EQ(test::ReadAll(folder / "先秦时期.flv"), "my own notes");
  EXPECT_EQ(FilesIn(folder).size(), 8u);  // 5 episodes, the user's file, 简介.txt, the record
}

TEST_F(OwnFilesTest, AnEpisodeThatIsNoVideoFailsEveryTimeAndLeavesNoFile) {
  const fs::path folder = SaveDir() / "网页地址测试课程";
  ReadSeriesOf(demo::ids::kWebPage);
  for (const S good : {S::Done, S::AlreadyComplete}) {
    const RunOutcome outcome = DownloadAll(form_, engine_, settings_);
    EXPECT_EQ(States(outcome), (std::vector<S>{good, S::Failed, good}));
    EXPECT_EQ(outcome.items[1].cause, Cause(CauseCode::WebPageNotVideo));
    EXPECT_EQ(ProgressColumn(), (std::vector<std::string>{"下载结束", "下载失败", "下载结束"}));
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{".lecdl-index", "又一正常视频.flv", "正常视频.flv"}));
  }
  Batch({demo::ids::kWebPage});
  const RunOutcome batch = BatchDownload(form_, engine_, hosts_, settings_);
  EXPECT_EQ(SeriesCell(0), "下载失败");
  EXPECT_EQ(batch.Count(S::Failed), 1);
  EXPECT_FALSE(fs::exists(folder / "网页视频.flv"));

  // Address pages that name no video leave the host's root as the address: never fetched.
  server_.Site().Log().Clear();
  ReadSeriesOf(demo::ids::kBrokenAddr);
  const RunOutcome broken = DownloadAll(form_, engine_, settings_);
  EXPECT_EQ(States(broken), (std::vector<S>{S::Done, S::Failed, S::Failed, S::Failed, S::Done}));
  EXPECT_EQ(broken.items[1].cause, Cause(CauseCode::NoVideoAddress));
  EXPECT_EQ(broken.items[2].cause, Cause(CauseCode::NoVideoAddress));
  EXPECT_EQ(broken.items[3].cause, Cause(CauseCode::HttpStatus, {"404"}));
  for (const auto& request : server_.Site().Log().Snapshot()) EXPECT_NE(request.target, "/") << request.method;
  EXPECT_EQ(FilesIn(SaveDir() / "缺失地址测试课程"), (std::vector<std::string>{".lecdl-index", "正常一.flv", "正常二.flv"}));
}

TEST_F(OwnFilesTest, ACopiedFolderIsCompleteWithoutAFetch) {
  Batch({demo::ids::kExampleB});
  ASSERT_TRUE(BatchDownload(form_, engine_, hosts_, settings_).Succeeded());

  // Copied elsewhere without extended attributes (as cp -r, a vfat disk or an archive do).
  const fs::path elsewhere = scratch_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::copy(SaveDir() / "中国古代史专题", elsewhere / "中国古代史专题", fs::copy_options::recursive);
  for (const auto& entry : fs::directory_iterator(elsewhere / "中国古代史专题")) {
    ::removexattr(entry.path().c_str(), "user.xdg.origin.url");
  }
  form_.SetText(TextBox::EpisodeDirectory, GbkPath(elsewhere));
  form_.SetText(TextBox::SeriesDirectory, GbkPath(elsewhere));
  server_.Site().Log().Clear();

  ReadSeriesOf(demo::ids::kExampleB);
  const RunOutcome rows = DownloadAll(form_, engine_, settings_);
  EXPECT_TRUE(rows.Succeeded());
  EXPECT_EQ(rows.Count(S::AlreadyComplete), 5);
  const RunOutcome batch = BatchDownload(form_, engine_, hosts_, settings_);
  EXPECT_TRUE(batch.Succeeded());
  EXPECT_EQ(batch.Count(S::AlreadyComplete), 5);
  EXPECT_EQ(VideoRequests(), std::vector<std::string>{});
  EXPECT_EQ(FilesIn(elsewhere), std::vector<std::string>{"中国古代史专题"});
  EXPECT_EQ(FilesIn(elsewhere / "中国古代史专题").size(), 7u);
}

TEST_F(OwnFilesTest, ASkippedEpisodeMakesItsSeriesFail) {
  Batch({demo::ids::kBrokenAddr, demo::ids::kExampleB});
  const RunOutcome outcome = BatchDownload(form_, engine_, hosts_, settings_);
  ASSERT_EQ(outcome.parts.size(), 2u);
  const RunOutcome& broken = outcome.parts[0];
  EXPECT_EQ(States(broken), (std::vector<S>{S::Done, S::Failed, S::Skipped, S::Failed, S::Done}));
  EXPECT_EQ(broken.items[2].position, 3);
  EXPECT_EQ(broken.items[2].cause, Cause(CauseCode::AddressPageNoVideo));
  EXPECT_FALSE(broken.Succeeded());
  EXPECT_TRUE(outcome.parts[1].Succeeded());
  EXPECT_FALSE(outcome.Succeeded());
  EXPECT_EQ(SeriesCell(0), "下载失败");
  EXPECT_EQ(SeriesCell(1), "下载结束");
}

// A link put at the name the record gives an episode leads elsewhere: the re-run leaves it and
// what it points to alone, and saves the episode under a name of its own, saying so.
TEST_F(OwnFilesTest, ALinkAtAnEpisodesNameIsNeverWrittenThrough) {
  const fs::path folder = SaveDir() / "中国古代史专题";
  ReadSeriesOf(demo::ids::kExampleB);
  form_.CheckRow(ListControl::Episodes, 0, true);
  ASSERT_EQ(States(DownloadChecked(form_, engine_, settings_)), std::vector<S>{S::Done});
  test::WriteAll(SaveDir() / "victim.txt", "the user's");
  fs::remove(folder / "先秦时期.flv");
  fs::create_symlink("../victim.txt", folder / "先秦时期.flv");

  const RunOutcome again = DownloadChecked(form_, engine_, settings_);
  EXPECT_EQ(States(again), std::vector<S>{S::Done});
  EXPECT_EQ(again.items[0].note, "先秦时期.flv is not this episode's file; saving as 先秦时期 (2).flv");
  EXPECT_EQ(test::ReadAll(SaveDir() / "victim.txt"), "the user's");
  EXPECT_TRUE(fs::is_symlink(folder / "先秦时期.flv"));
  EXPECT_EQ(test::ReadAll(folder / "先秦时期 (2).flv"), VideoOf(demo::ids::kExampleB, 1));
}

// A 简介.txt that is not the series' own (the user's, or one an earlier version left) is kept;
// ours goes beside it, and the run says so.
TEST_F(OwnFilesTest, AUsersDetailsFileIsKept) {
  const fs::path folder = SaveDir() / "中国古代史专题";
  fs::create_directories(folder);
  test::WriteAll(folder / "简介.txt", "my own notes");
  Batch({demo::ids::kExampleB});
  for (int run = 0; run < 2; ++run) {
    const RunOutcome outcome = BatchDownload(form_, engine_, hosts_, settings_);
    EXPECT_TRUE(outcome.Succeeded());
    ASSERT_EQ(outcome.parts.size(), 1u);
    const std::vector<std::string> said =
        run == 0 ? std::vector<std::string>{"简介.txt is not this series' details file; saving as 简介 (2).txt"}
                 : std::vector<std::string>{};
    EXPECT_EQ(outcome.parts[0].notes, said) << run;
    EXPECT_EQ(test::ReadAll(folder / "简介.txt"), "my own notes");
    EXPECT_EQ(GbkToUtf8(test::ReadAll(folder / "简介 (2).txt")).find("原链接：http://"), 0u);
  }
}

// A series page without a course title: its files go to a folder named by its id, by the batch and
// by the episode list alike, never into the save folder itself.
TEST_F(OwnFilesTest, ASeriesWithoutATitleGetsAFolderOfItsOwn) {
  test::WriteAll(SaveDir() / "简介.txt", "my own notes");
  Batch({demo::ids::kNoTitle});
  const RunOutcome batch = BatchDownload(form_, engine_, hosts_, settings_);
  EXPECT_TRUE(batch.Succeeded());
  const fs::path folder = SaveDir() / demo::ids::kNoTitle;
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{".lecdl-index", "无后缀一.flv", "无后缀三.flv", "无后缀二.flv",
                                                       "简介.txt"}));
  EXPECT_EQ(test::ReadAll(SaveDir() / "简介.txt"), "my own notes");

  ReadSeriesOf(demo::ids::kNoTitle);
  ASSERT_EQ(form_.CourseTitle(), "");
  const RunOutcome rows = DownloadAll(form_, engine_, settings_);
  EXPECT_EQ(rows.Count(S::AlreadyComplete), 3);
  EXPECT_EQ(form_.openedFolders.back(), GbkPath(folder) + "/");
  EXPECT_EQ(FilesIn(SaveDir()), (std::vector<std::string>{demo::ids::kNoTitle, "简介.txt"}));
}

}  // namespace
}  // namespace lecdl
