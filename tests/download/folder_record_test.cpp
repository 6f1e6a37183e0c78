#include "ops/folder_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/control_file.h"
#include "ops/save_place.h"
#include "os/path_text.h"
#include "os/process_lock.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace lecdl {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSeries = "400050557";
constexpr const char* kUrl = "http://h/v/400050557_1.flv";

TEST(FolderRecord, RoundTripKeepsTabsLineEndsAndBackslashes) {
  test::TempDir dir;
  FolderRecord record;
  record.series = "400\t050557\\";
  record.files = {
      {"a\tb.flv", kSeries, "http://h/v/a\tb.flv?x=\\n&y=\\\\", 12345},
      {"line\nbreak\r.flv", kSeries, "http://h/v/end\\", -1},
#if !defined(_WIN32)  // a backslash separates folders on Windows: no plain name holds one there
      {"ends in a backslash\\", "", "\\t", 0},
      {"\\n is no line end.flv", "s\n", "u\r\n", 9'000'000'000},
#endif
      {"第1讲 绪论.flv", kSeries, "http://h/v/%E7%AC%AC.flv", 7},
  };
  std::string error;
  ASSERT_TRUE(WriteFolderRecord(dir.Path(), record, error)) << error;

  // One line per entry after the magic and the series: nothing inside a field breaks a line.
  const std::string text = test::ReadAll(dir / kFolderRecordName);
  EXPECT_EQ(text.rfind("lecdl-index 1\n", 0), 0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + static_cast<long>(record.files.size()));

  const std::optional<FolderRecord> read = ReadFolderRecord(dir.Path());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->series, record.series);
  ASSERT_EQ(read->files.size(), record.files.size());
  for (size_t i = 0; i < record.files.size(); ++i) {
    EXPECT_EQ(read->files[i].name, record.files[i].name) << i;
    EXPECT_EQ(read->files[i].series, record.files[i].series) << i;
    EXPECT_EQ(read->files[i].url, record.files[i].url) << i;
    EXPECT_EQ(read->files[i].size, record.files[i].size) << i;
  }
  // Only the record itself: no temporary left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(FolderRecord, FileNamedIgnoresLetterCaseOnly) {
  FolderRecord record;
  record.files = {{"Lecture One.FLV", kSeries, kUrl, -1}, {"第1讲.flv", kSeries, "http://h/v/2.flv", 5}};
  ASSERT_NE(record.FileNamed("lecture one.flv"), nullptr);
  EXPECT_EQ(record.FileNamed("LECTURE ONE.flv")->url, kUrl);
  EXPECT_EQ(record.FileNamed("第1讲.FLV")->url, "http://h/v/2.flv");
  EXPECT_EQ(record.FileNamed("lecture one.flv "), nullptr);
  EXPECT_EQ(record.FileNamed("lecture_one.flv"), nullptr);
  EXPECT_EQ(record.FileNamed("第2讲.flv"), nullptr);

  // On a disk that ignores letter case, another episode's "LECTURE ONE.flv" is the same file:
  // an episode of that title takes the next name.
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteFolderRecord(dir.Path(), record, error)) << error;
  const auto file = ClaimEpisodeFile(dir.Path(), kSeries, "http://h/v/3.flv", "LECTURE ONE", error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->path.filename(), "LECTURE ONE (2).flv");
}

// A record that is not ours, or that cannot be read, makes nothing in the folder ours: no file
// is claimed (so none is replaced) and the course folder goes elsewhere.
TEST(FolderRecord, ForeignOrBrokenRecordClaimsNothing) {
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
      {"another program's file", [](const fs::path& p) { test::WriteAll(p, "settings=1\n"); }},
      {"a later format", [](const fs::path& p) { test::WriteAll(p, "lecdl-index 2\nseries\t400050557\n"); }},
      {"empty", [](const fs::path& p) { test::WriteAll(p, ""); }},
      {"magic with CRLF", [](const fs::path& p) { test::WriteAll(p, "lecdl-index 1\r\nseries\t400050557\r\n"); }},
      {"a size that is no number",
       [](const fs::path& p) { test::WriteAll(p, "lecdl-index 1\nseries\t400050557\nfile\tbig\t400050557\tu\tx.flv\n"); }},
      {"a file without a name",
       [](const fs::path& p) { test::WriteAll(p, "lecdl-index 1\nseries\t400050557\nfile\t5\t400050557\tu\t\n"); }},
      {"a name that leads out of the folder",
       [](const fs::path& p) {
         test::WriteAll(p, "lecdl-index 1\nseries\t400050557\nfile\t-1\t400050557\thttp://h/v/400050557_1.flv\t../x.flv\n");
       }},
      {"a name that is a path elsewhere",
       [](const fs::path& p) {
         test::WriteAll(p, "lecdl-index 1\nseries\t400050557\nfile\t-1\t400050557\thttp://h/v/400050557_1.flv\t" +
                               PathUtf8(p.parent_path().parent_path() / "x.flv") + "\n");
       }},
#if defined(_WIN32)  // names that lead elsewhere on Windows only
      {"a name with a Windows separator",
       [](const fs::path& p) {
         test::WriteAll(p, "lecdl-index 1\nseries\t400050557\nfile\t-1\t400050557\thttp://h/v/400050557_1.flv\t..\\\\x.flv\n");
       }},
      {"a name with a drive or stream colon",
       [](const fs::path& p) {
         test::WriteAll(p, "lecdl-index 1\nseries\t400050557\nfile\t-1\t400050557\thttp://h/v/400050557_1.flv\tC:x.flv\n");
       }},
#endif
      {"a name that is the folder itself",
       [](const fs::path& p) {
         test::WriteAll(p, "lecdl-index 1\nseries\t400050557\nfile\t-1\t400050557\thttp://h/v/400050557_1.flv\t..\n");
       }},
      {"a folder of that name", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    test::TempDir save;
    const fs::path course = save / "course";
    fs::create_directory(course);
    make(course / kFolderRecordName);
    test::WriteAll(course / "lecture.flv", "the user's");

    EXPECT_FALSE(ReadFolderRecord(course));
    std::string error;
    EXPECT_FALSE(ClaimEpisodeFile(course, kSeries, kUrl, "lecture", error));
    EXPECT_NE(error.find(kFolderRecordName), std::string::npos) << error;
    EXPECT_FALSE(IsRecordedComplete(course / "lecture.flv", kSeries, kUrl));
    EXPECT_EQ(test::ReadAll(course / "lecture.flv"), "the user's");
    EXPECT_EQ(std::distance(fs::directory_iterator(course), fs::directory_iterator()), 2);  // nothing added

    const auto folder = ClaimCourseFolder(save.Path(), "course", kSeries, error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(folder->folder, save / "course (2)");
  }
}

// Which file an episode gets, with what already lies in the folder.
TEST(ClaimEpisodeFile, NeverTakesAFileThatIsNotTheEpisodes) {
  const std::string other = "http://h/v/400050557_2.flv";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> before;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"an empty folder", [](const fs::path&) {}, "lecture.flv"},
      {"the user's file", [](const fs::path& d) { test::WriteAll(d / "lecture.flv", "mine"); }, "lecture (2).flv"},
      {"the user's files at both names",
       [](const fs::path& d) {
         test::WriteAll(d / "lecture.flv", "mine");
         test::WriteAll(d / "lecture (2).flv", "mine too");
       },
       "lecture (3).flv"},
      {"a control file of another address",
       [&](const fs::path& d) { WritePartRecord(PartPathFor(d / "lecture.flv"), PartRecord{other, 10, 4, {}}); },
       "lecture (2).flv"},
      {"a partial download of this address by an earlier version",
       [](const fs::path& d) {
         test::WriteAll(d / "lecture.flv", "half");
         WritePartRecord(PartPathFor(d / "lecture.flv"), PartRecord{kUrl, 10, 4, {}});
       },
       "lecture.flv"},
      {"the name recorded for another episode, its file since deleted",
       [&](const fs::path& d) {
         std::string error;
         WriteFolderRecord(d, FolderRecord{kSeries, {{"lecture.flv", kSeries, other, 9}}}, error);
       },
       "lecture (2).flv"},
      {"the name recorded for this episode of another series",
       [](const fs::path& d) {
         std::string error;
         WriteFolderRecord(d, FolderRecord{"", {{"lecture.flv", "400004700", kUrl, 9}}}, error);
       },
       "lecture (2).flv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    c.before(dir.Path());
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      if (entry.path().filename() != kFolderRecordName) before[PathUtf8(entry.path().filename())] = test::ReadAll(entry.path());
    }

    std::string error;
    const auto file = ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "lecture", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->path, dir / c.expected);
    EXPECT_FALSE(file->complete);
    EXPECT_EQ(file->note.empty(), std::string(c.expected) == "lecture.flv") << file->note;
    // Claimed at once: asked again, the same file; and nothing that was there changed.
    const auto again = ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "lecture", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->path, file->path);
    for (const auto& [name, bytes] : before) EXPECT_EQ(test::ReadAll(dir / name), bytes) << name;
  }
}

TEST(ClaimEpisodeFile, AFileLeftByAnEarlierVersionIsTakenBack) {
  test::TempDir dir;
  test::WriteAll(dir / "lecture.flv", "complete video");
  if (!WriteOrigin(dir / "lecture.flv", kUrl)) GTEST_SKIP() << "no user attributes on this file system";
  std::string error;
  const auto own = ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "lecture", error);
  ASSERT_TRUE(own) << error;
  EXPECT_EQ(own->path, dir / "lecture.flv");
  // The same mark naming another address does not make it this episode's.
  const auto other = ClaimEpisodeFile(dir.Path(), kSeries, "http://h/v/400050557_9.flv", "lecture", error);
  ASSERT_TRUE(other) << error;
  EXPECT_EQ(other->path, dir / "lecture (2).flv");
}

TEST(ClaimEpisodeFile, CompleteOnlyAtTheRecordedSizeAndWithoutAControlFile) {
  test::TempDir dir;
  std::string error;
  const auto file = ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "lecture", error);
  ASSERT_TRUE(file) << error;
  test::WriteAll(file->path, "0123456789");
  ASSERT_TRUE(RecordComplete(file->path, kSeries, kUrl, 10, error)) << error;
  EXPECT_TRUE(IsRecordedComplete(file->path, kSeries, kUrl));
  EXPECT_TRUE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "lecture", error)->complete);
  EXPECT_FALSE(IsRecordedComplete(file->path, "400004700", kUrl));  // another series' episode

  test::WriteAll(file->path, "01234");  // cut short since
  EXPECT_FALSE(IsRecordedComplete(file->path, kSeries, kUrl));
  EXPECT_FALSE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "lecture", error)->complete);

  test::WriteAll(file->path, "0123456789");
  WritePartRecord(PartPathFor(file->path), PartRecord{kUrl, 10, 5, {}});  // marked incomplete
  EXPECT_FALSE(IsRecordedComplete(file->path, kSeries, kUrl));
  EXPECT_FALSE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "lecture", error)->complete);
}

// Which course folder a series gets, with what already lies in the save folder.
// A process that keeps the folder's lock (stopped while it rewrote the record) neither hangs
// this one nor lets it write: the claim gives up after its bound with the cause, touching nothing.
TEST(ClaimEpisodeFile, AFolderLockedForTooLongIsLeftAlone) {
  test::TempDir dir;
  // The other holder, on a thread of its own (a Windows folder lock belongs to its thread).
  std::mutex mutex;
  std::condition_variable changed;
  bool locked = false, release = false;
  std::thread holder([&] {
    ProcessLock lock;
    EXPECT_TRUE(lock.OpenFolder(dir.Path()));
    EXPECT_EQ(lock.TryLock(), ProcessLock::Try::Taken);
    std::unique_lock<std::mutex> guard(mutex);
    locked = true;
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
  });
  {
    std::unique_lock<std::mutex> guard(mutex);
    changed.wait(guard, [&] { return locked; });
  }
  std::string error;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "第1讲", error));
  EXPECT_LT(std::chrono::steady_clock::now() - started, kFolderLockWait + std::chrono::seconds(5));
  EXPECT_NE(error.find("locked"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / kFolderRecordName));
  {
    std::lock_guard<std::mutex> guard(mutex);
    release = true;
  }
  changed.notify_all();
  holder.join();
  EXPECT_TRUE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "第1讲", error)) << error;
}

TEST(ClaimCourseFolder, AFolderOfAnotherSeriesIsNeverShared) {
  const std::string title = Utf8ToGbk("有机化学导论");
  const auto record = [](const char* series) {
    return [series](const fs::path& d) {
      fs::create_directory(d);
      std::string error;
      WriteFolderRecord(d, FolderRecord{series, {}}, error);
    };
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> before;  // given save/有机化学导论
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"nothing there", [](const fs::path&) {}, "有机化学导论"},
      {"this series' folder", record(kSeries), "有机化学导论"},
      {"another series' folder", record("400300016"), "有机化学导论 (2)"},
      {"a folder made by hand", [](const fs::path& d) { fs::create_directory(d); }, "有机化学导论"},
      {"a file of that name", [](const fs::path& d) { test::WriteAll(d, "x"); }, "有机化学导论 (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir save;
    c.before(save / "有机化学导论");
    std::string error;
    const auto choice = ClaimCourseFolder(save.Path(), title, kSeries, error);
    ASSERT_TRUE(choice) << error;
    EXPECT_EQ(choice->folder, save / c.expected);
    EXPECT_EQ(choice->note.empty(), std::string(c.expected) == "有机化学导论") << choice->note;
    EXPECT_EQ(ReadFolderRecord(choice->folder)->series, kSeries);
    // The other series, asked next, does not get this folder.
    const auto other = ClaimCourseFolder(save.Path(), title, "400300099", error);
    ASSERT_TRUE(other) << error;
    EXPECT_NE(other->folder, choice->folder);
  }
}

}  // namespace
}  // namespace lecdl
