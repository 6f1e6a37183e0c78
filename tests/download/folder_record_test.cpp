#include "ops/folder_record.h"
#include "text/cause_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#undef far  // old segment words that windows.h still defines
#undef near
#else
#include <sys/stat.h>
#endif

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
  // Names hold no tab, line end or backslash (no system holds them all): the other fields do.
  record.files = {
      {"a b.flv", "s\tt", "http://h/v/a\tb.flv?x=\\n&y=\\\\", 12345},
      {"line break.flv", "s\n\r", "http://h/v/end\\", -1},
      {"c.flv", "\\", "\\t", 0},
      {"d.flv", "s\n", "u\r\n", 9'000'000'000},
      {"第1讲 绪论.flv", kSeries, "http://h/v/%E7%AC%AC.flv", 7},
  };
  Cause error;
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
#if defined(_WIN32)
  // Hidden, as its dot hides it elsewhere, and still read and rewritten.
  const auto hidden = [&] { return (GetFileAttributesW((dir / kFolderRecordName).c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0; };
  EXPECT_TRUE(hidden());
  ASSERT_TRUE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "lecture", error)) << error;
  EXPECT_TRUE(hidden());
  EXPECT_EQ(ReadFolderRecord(dir.Path())->files.size(), record.files.size() + 1);
#endif
}

// Play ids sit on lines of their own beside the file lines, which an earlier version keeps as it
// is: its files stay its own, and the play ids come back when this version reads the record again.
TEST(FolderRecord, PlayIdsAreKeptBesideTheFilesTheyName) {
  test::TempDir dir;
  Cause error;
  // An earlier version's record: no play ids, and a play line whose file is no longer recorded.
  test::WriteAll(dir / kFolderRecordName,
                 "lecdl-index 1\nseries\t400050557\nfile\t7\t400050557\thttp://h/v/400050557_2.flv\tb.flv\n"
                 "play\tgone.flv\t400050557_9\n");
  const auto before = ReadFolderRecord(dir.Path());
  ASSERT_TRUE(before);
  ASSERT_EQ(before->files.size(), 1u);
  EXPECT_EQ(before->files[0].playId, "");
  EXPECT_TRUE(before->laterLines.empty());

  // A new claim records its play id; an entry claimed again learns the one it lacked.
  ASSERT_TRUE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "a", error, nullptr, "400050557_1")) << error;
  ASSERT_TRUE(ClaimEpisodeFile(dir.Path(), kSeries, "http://h/v/400050557_2.flv", "b", error, nullptr,
                               "400050557_2"))
      << error;
  auto after = ReadFolderRecord(dir.Path());
  ASSERT_TRUE(after);
  ASSERT_EQ(after->files.size(), 2u);
  EXPECT_EQ(after->FileNamed("b.flv")->playId, "400050557_2");
  EXPECT_EQ(after->FileNamed("a.flv")->playId, "400050557_1");
  EXPECT_EQ(after->FileNamed("b.flv")->size, 7);

  // Each file line stays as an earlier version reads it (five fields), its play id on the next.
  const std::string text = test::ReadAll(dir / kFolderRecordName);
  EXPECT_NE(text.find("file\t7\t400050557\thttp://h/v/400050557_2.flv\tb.flv\nplay\tb.flv\t400050557_2\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("gone.flv"), std::string::npos);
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
  // Beyond ASCII too, as NTFS and APFS fold: Greek, full-width and Cyrillic letters, Roman numerals.
  record.files = {{"Ω 定律.flv", kSeries, "u1", -1}, {"Ａ组.flv", kSeries, "u2", -1}, {"Я.flv", kSeries, "u3", -1},
                  {"第Ⅱ讲.flv", kSeries, "u4", -1}};
  for (const auto& [name, url] : std::vector<std::pair<const char*, const char*>>{
           {"ω 定律.flv", "u1"}, {"ａ组.flv", "u2"}, {"я.flv", "u3"}, {"第ⅱ讲.flv", "u4"}}) {
    ASSERT_NE(record.FileNamed(name), nullptr) << name;
    EXPECT_EQ(record.FileNamed(name)->url, url) << name;
  }
  EXPECT_EQ(record.FileNamed("Ｂ组.flv"), nullptr);
  record.files = {{"Lecture One.FLV", kSeries, kUrl, -1}, {"第1讲.flv", kSeries, "http://h/v/2.flv", 5}};

  // On a disk that ignores letter case, another episode's "LECTURE ONE.flv" is the same file:
  // an episode of that title takes the next name.
  test::TempDir dir;
  Cause error;
  ASSERT_TRUE(WriteFolderRecord(dir.Path(), record, error)) << error;
  const auto file = ClaimEpisodeFile(dir.Path(), kSeries, "http://h/v/3.flv", "LECTURE ONE", error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->path.filename(), "LECTURE ONE (2).flv");
}

// A record whose one file line names `name` (escaped as the record escapes).
std::string RecordNaming(const std::string& name) {
  return "lecdl-index 1\nseries\t400050557\nfile\t-1\t400050557\thttp://h/v/400050557_2.flv\t" + name + "\n";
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
      // Names no record of ours holds, on any system: Windows would open a device, drop the
      // trailing dot or space (another file's name), or refuse the character.
      {"a device name", [](const fs::path& p) { test::WriteAll(p, RecordNaming("NUL")); }},
      {"a device name with an extension", [](const fs::path& p) { test::WriteAll(p, RecordNaming("nul.flv")); }},
      {"a port name in another case", [](const fs::path& p) { test::WriteAll(p, RecordNaming("Com1 .flv")); }},
      {"a console name", [](const fs::path& p) { test::WriteAll(p, RecordNaming("CONOUT$")); }},
      {"a trailing dot", [](const fs::path& p) { test::WriteAll(p, RecordNaming("lecture.flv.")); }},
      {"a trailing space", [](const fs::path& p) { test::WriteAll(p, RecordNaming("lecture.flv ")); }},
      {"a character Windows forbids", [](const fs::path& p) { test::WriteAll(p, RecordNaming("why?.flv")); }},
      {"a backslash", [](const fs::path& p) { test::WriteAll(p, RecordNaming("a\\\\b.flv")); }},
      {"a tab", [](const fs::path& p) { test::WriteAll(p, RecordNaming("a\\tb.flv")); }},
      // The folder's own bookkeeping is never an episode's file, in any case of its letters.
      {"the record itself", [](const fs::path& p) { test::WriteAll(p, RecordNaming(".lecdl-index")); }},
      {"the folder's lock file", [](const fs::path& p) { test::WriteAll(p, RecordNaming(".LECDL-Lock")); }},
      {"a name that is the folder itself",
       [](const fs::path& p) {
         test::WriteAll(p, "lecdl-index 1\nseries\t400050557\nfile\t-1\t400050557\thttp://h/v/400050557_1.flv\t..\n");
       }},
      {"a folder of that name", [](const fs::path& p) { fs::create_directory(p); }},
#if !defined(_WIN32)
      // Not opened at all: a link is not followed to a record elsewhere, and a pipe would block.
      {"a link to another folder's record",
       [](const fs::path& p) {
         const fs::path elsewhere = p.parent_path().parent_path() / "elsewhere";
         fs::create_directory(elsewhere);
         Cause error;
         WriteFolderRecord(elsewhere, FolderRecord{kSeries, {{"lecture.flv", kSeries, kUrl, 10}}}, error);
         fs::create_symlink(elsewhere / kFolderRecordName, p);
       }},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
#endif
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    test::TempDir save;
    const fs::path course = save / "course";
    fs::create_directory(course);
    make(course / kFolderRecordName);
    test::WriteAll(course / "lecture.flv", "the user's");

    EXPECT_FALSE(ReadFolderRecord(course));
    Cause error;
    EXPECT_FALSE(ClaimEpisodeFile(course, kSeries, kUrl, "lecture", error));
    EXPECT_EQ(error.code, CauseCode::RecordUnreadableKept) << error;
    EXPECT_NE(error.details.at(0).find(kFolderRecordName), std::string::npos) << error;
    EXPECT_FALSE(IsRecordedComplete(course / "lecture.flv", kSeries, kUrl));
    EXPECT_EQ(test::ReadAll(course / "lecture.flv"), "the user's");
    // Nothing added but, on Windows, the empty lock file the folder is locked through.
    EXPECT_EQ(std::count_if(fs::directory_iterator(course), fs::directory_iterator(),
                            [](const fs::directory_entry& entry) { return entry.path().filename() != kFolderLockName; }),
              2);

    const auto folder = ClaimCourseFolder(save.Path(), "course", kSeries, error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(folder->folder, save / "course (2)");
    // Said as it is, not as another series' folder.
    EXPECT_EQ(folder->note, "the folder record of " + PathUtf8(course) + " cannot be read; saving into " +
                                PathUtf8(save / "course (2)"));
  }
}

// What a later version adds to the record outlives a rewrite by this one.
TEST(FolderRecord, LinesOfALaterVersionAreKept) {
  test::TempDir dir;
  const std::string later = "checksum\tlecture.flv\tsha256:00ff\n";
  const std::string wider = "file\t10\t400050557\thttp://h/v/9.flv\tnine.flv\textra\n";
  test::WriteAll(dir / kFolderRecordName, "lecdl-index 1\nseries\t400050557\n" + later + wider);
  Cause error;
  ASSERT_TRUE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "lecture", error)) << error;
  const std::string text = test::ReadAll(dir / kFolderRecordName);
  EXPECT_NE(text.find(later), std::string::npos) << text;
  EXPECT_NE(text.find(wider), std::string::npos) << text;
  EXPECT_NE(text.find("\tlecture.flv\n"), std::string::npos) << text;
}

// A run killed while it rewrote the record leaves its temporary; the next run clears it, and
// nothing else of that look.
TEST(FolderRecord, TemporariesLeftByAKilledRunAreRemoved) {
  test::TempDir save;
  const fs::path course = save / "course";
  fs::create_directory(course);
  test::WriteAll(course / ".lecdl-index.4242-0.tmp", "lecdl-index 1\nser");
  test::WriteAll(course / ".lecdl-index.4242-1.tmp", "");
  test::WriteAll(course / "lecture.tmp", "the user's");
  Cause error;
  ASSERT_TRUE(ClaimCourseFolder(save.Path(), "course", kSeries, error)) << error;
  EXPECT_FALSE(fs::exists(course / ".lecdl-index.4242-0.tmp"));
  EXPECT_FALSE(fs::exists(course / ".lecdl-index.4242-1.tmp"));
  EXPECT_EQ(test::ReadAll(course / "lecture.tmp"), "the user's");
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
         Cause error;
         WriteFolderRecord(d, FolderRecord{kSeries, {{"lecture.flv", kSeries, other, 9}}}, error);
       },
       "lecture (2).flv"},
      {"the name recorded for this episode of another series",
       [](const fs::path& d) {
         Cause error;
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

    Cause error;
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

#if !defined(_WIN32)
// A link (or folder, pipe) at an episode's name is never its file, not even at the name the record
// gives it: a re-run would otherwise write the video through the link into a file elsewhere.
TEST(ClaimEpisodeFile, NoLinkOrOtherNonFileIsEverTheEpisodes) {
  const auto recorded = [](const fs::path& d) {
    Cause error;
    WriteFolderRecord(d, FolderRecord{kSeries, {{"lecture.flv", kSeries, kUrl, 10}}}, error);
  };
  const auto link = [](const fs::path& d) { fs::create_symlink("../victim.txt", d / "lecture.flv"); };
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> before;
  };
  const std::vector<Case> cases = {
      {"a link at the recorded name", [&](const fs::path& d) { recorded(d); link(d); }},
      {"a link to a folder at the recorded name",
       [&](const fs::path& d) { recorded(d); fs::create_directory_symlink("..", d / "lecture.flv"); }},
      {"a pipe at the recorded name",
       [&](const fs::path& d) { recorded(d); ASSERT_EQ(::mkfifo((d / "lecture.flv").c_str(), 0644), 0); }},
      {"a folder at the recorded name", [&](const fs::path& d) { recorded(d); fs::create_directory(d / "lecture.flv"); }},
      {"an unrecorded link with this address' control file",
       [&](const fs::path& d) {
         link(d);
         WritePartRecord(PartPathFor(d / "lecture.flv"), PartRecord{kUrl, 10, 4, {}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir save;
    const fs::path course = save / "course";
    fs::create_directory(course);
    test::WriteAll(save / "victim.txt", "the user's");
    c.before(course);
    const fs::file_type type = fs::symlink_status(course / "lecture.flv").type();

    Cause error;
    const auto file = ClaimEpisodeFile(course, kSeries, kUrl, "lecture", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->path, course / "lecture (2).flv");
    EXPECT_FALSE(file->complete);
    EXPECT_EQ(file->note, "lecture.flv is not this episode's file; saving as lecture (2).flv");
    const auto again = ClaimEpisodeFile(course, kSeries, kUrl, "lecture", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->path, file->path);
    EXPECT_EQ(again->note, "");
    EXPECT_EQ(fs::symlink_status(course / "lecture.flv").type(), type);  // left as it was
    EXPECT_EQ(test::ReadAll(save / "victim.txt"), "the user's");
  }
}
#endif

// The details file is claimed as an episode's is: the user's stays.
TEST(ClaimDetailsFile, NeverTakesAFileThatIsNotTheSeries) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> before;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"an empty folder", [](const fs::path&) {}, "简介.txt"},
      {"the user's file", [](const fs::path& d) { test::WriteAll(d / Utf8Path("简介.txt"), "mine"); }, "简介 (2).txt"},
      {"the details file of another series",
       [](const fs::path& d) {
         Cause error;
         WriteFolderRecord(d, FolderRecord{"", {{"简介.txt", "400004700", "lecdl:details/400004700", -1}}}, error);
         test::WriteAll(d / Utf8Path("简介.txt"), "theirs");
       },
       "简介 (2).txt"},
#if !defined(_WIN32)
      {"a link", [](const fs::path& d) { fs::create_symlink("../victim.txt", d / Utf8Path("简介.txt")); }, "简介 (2).txt"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir save;
    const fs::path course = save / "course";
    fs::create_directory(course);
    c.before(course);
    Cause error;
    const auto file = ClaimDetailsFile(course, kSeries, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->path, course / Utf8Path(c.expected));
    EXPECT_EQ(file->note.empty(), std::string(c.expected) == "简介.txt") << file->note;
    EXPECT_EQ(ClaimDetailsFile(course, kSeries, error)->path, file->path);  // recorded for the series
    // An episode titled 简介 keeps away from it.
    const auto episode = ClaimEpisodeFile(course, kSeries, kUrl, Utf8ToGbk("简介"), error);
    ASSERT_TRUE(episode) << error;
    EXPECT_NE(episode->path, file->path);
  }
}

TEST(ClaimEpisodeFile, AFileLeftByAnEarlierVersionIsTakenBack) {
  test::TempDir dir;
  test::WriteAll(dir / "lecture.flv", "complete video");
  if (!WriteOrigin(dir / "lecture.flv", kUrl)) GTEST_SKIP() << "no user attributes on this file system";
  Cause error;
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
  Cause error;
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

// Another holder of a folder's lock, on a thread of its own (a Windows folder lock belongs to its
// thread), until destroyed.
class FolderHolder {
 public:
  explicit FolderHolder(const fs::path& folder) {
    thread_ = std::thread([this, folder] {
      ProcessLock lock;
      std::string cause;
      EXPECT_TRUE(lock.OpenFolder(folder, cause)) << cause;
      EXPECT_EQ(lock.TryLock(), ProcessLock::Try::Taken);
      std::unique_lock<std::mutex> guard(mutex_);
      locked_ = true;
      changed_.notify_all();
      changed_.wait(guard, [&] { return release_; });
    });
    std::unique_lock<std::mutex> guard(mutex_);
    changed_.wait(guard, [&] { return locked_; });
  }
  ~FolderHolder() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      release_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool locked_ = false, release_ = false;
  std::thread thread_;
};

// A process that keeps the folder's lock (stopped while it rewrote the record) neither hangs
// this one nor lets it write: the claim gives up after its bound with the cause, touching nothing.
TEST(ClaimEpisodeFile, AFolderLockedForTooLongIsLeftAlone) {
  test::TempDir dir;
  Cause error;
  {
    FolderHolder holder(dir.Path());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "第1讲", error));
    EXPECT_LT(std::chrono::steady_clock::now() - started, kFolderLockWait + std::chrono::seconds(5));
    EXPECT_EQ(error.code, CauseCode::FolderLocked) << error;
    EXPECT_FALSE(fs::exists(dir / kFolderRecordName));
  }
  EXPECT_TRUE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "第1讲", error)) << error;
}

#if defined(_WIN32)
// A folder lock that cannot be had (its lock file cannot be made: a folder stands at its name)
// stops the claim with the cause; nothing is written unlocked.
TEST(ClaimEpisodeFile, AFolderThatCannotBeLockedIsNotWritten) {
  test::TempDir dir;
  fs::create_directory(dir / kFolderLockName);
  Cause error;
  EXPECT_FALSE(ClaimEpisodeFile(dir.Path(), kSeries, kUrl, "第1讲", error));
  EXPECT_EQ(error.code, CauseCode::CannotLockFolder) << error;
  EXPECT_FALSE(fs::exists(dir / kFolderRecordName));
}
#endif

// A device or pipe at an episode's name is no file to lock: refused at once, not waited on (NUL
// on Windows opens, takes no lock and is at no path, which once made the wait spin for ever).
TEST(FileLock, ADeviceOrPipeIsRefusedAtOnce) {
  test::TempDir dir;
#if defined(_WIN32)
  const fs::path at = dir / "NUL";
#else
  const fs::path at = dir / "pipe";
  ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
#endif
  CancelToken cancel;
  std::thread canceller([&] {  // ends a hang after 20 s, so that the test fails instead
    for (int i = 0; i < 400 && !IsCancelled(&cancel); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cancel.Cancel();
  });
  FileLock lock;
  Cause error;
  EXPECT_FALSE(lock.Acquire(at, &cancel, error));
  EXPECT_EQ(error.code, CauseCode::CannotOpen) << error;
  cancel.Cancel();
  canceller.join();
}

// Every wait for a folder's lock ends at once on the run's cancel, whichever claim waits.
TEST(FolderLock, ACancelEndsTheWaitAtOnce) {
  test::TempDir save;
  const fs::path course = save / "course";
  fs::create_directory(course);
  const fs::path file = course / "lecture.flv";
  const std::vector<std::pair<const char*, std::function<bool(Cause&, const CancelToken*)>>> waits = {
      {"course folder",
       [&](Cause& e, const CancelToken* c) { return ClaimCourseFolder(save.Path(), "course", kSeries, e, c).has_value(); }},
      {"episode file",
       [&](Cause& e, const CancelToken* c) { return ClaimEpisodeFile(course, kSeries, kUrl, "lecture", e, c).has_value(); }},
      {"details file",
       [&](Cause& e, const CancelToken* c) { return ClaimDetailsFile(course, kSeries, e, c).has_value(); }},
      {"complete mark", [&](Cause& e, const CancelToken* c) { return RecordComplete(file, kSeries, kUrl, 0, e, c); }},
  };
  FolderHolder holder(course);
  for (const auto& [what, wait] : waits) {
    SCOPED_TRACE(what);
    CancelToken cancel;
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      cancel.Cancel();
    });
    Cause error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(wait(error, &cancel));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));  // not the lock's 10 s
    EXPECT_EQ(error.code, CauseCode::Cancelled);
    canceller.join();
  }
  EXPECT_FALSE(fs::exists(course / kFolderRecordName));
}

TEST(ClaimCourseFolder, AFolderOfAnotherSeriesIsNeverShared) {
  const std::string title = Utf8ToGbk("有机化学导论");
  const auto record = [](const char* series) {
    return [series](const fs::path& d) {
      fs::create_directory(d);
      Cause error;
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
#if !defined(_WIN32)
      // Not followed, even to a folder: the same rule as for a link at a file's name.
      {"a link to a folder elsewhere",
       [](const fs::path& d) {
         fs::create_directory(d.parent_path() / "elsewhere");
         fs::create_directory_symlink("elsewhere", d);
       },
       "有机化学导论 (2)"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir save;
    c.before(save / "有机化学导论");
    Cause error;
    const auto choice = ClaimCourseFolder(save.Path(), title, kSeries, error);
    ASSERT_TRUE(choice) << error;
    EXPECT_EQ(choice->folder, save / c.expected);
    EXPECT_EQ(choice->note.empty(), std::string(c.expected) == "有机化学导论") << choice->note;
    if (fs::is_symlink(save / "有机化学导论")) {
      EXPECT_EQ(choice->note, PathUtf8(save / "有机化学导论") + " is no folder of ours (a link or a file); saving into " +
                                  PathUtf8(save / "有机化学导论 (2)"));
      EXPECT_FALSE(fs::exists(save / "elsewhere" / kFolderRecordName));
    }
    EXPECT_EQ(ReadFolderRecord(choice->folder)->series, kSeries);
    // The other series, asked next, does not get this folder.
    const auto other = ClaimCourseFolder(save.Path(), title, "400300099", error);
    ASSERT_TRUE(other) << error;
    EXPECT_NE(other->folder, choice->folder);
  }
}

// A series without a course title gets a folder of its own by its id, never the save folder.
TEST(ClaimCourseFolder, AnEmptyTitleTakesTheSeriesId) {
  test::TempDir save;
  Cause error;
  const auto choice = ClaimCourseFolder(save.Path(), "", kSeries, error);
  ASSERT_TRUE(choice) << error;
  EXPECT_EQ(choice->folder, save / kSeries);
  EXPECT_EQ(ReadFolderRecord(choice->folder)->series, kSeries);
  EXPECT_FALSE(fs::exists(save / kFolderRecordName));
}

}  // namespace
}  // namespace lecdl
