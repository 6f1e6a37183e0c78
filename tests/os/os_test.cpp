// The os layer on the system it was built for: the same expectations hold on Linux and, under
// Wine, on Windows.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#undef far  // old segment words that windows.h still defines
#undef near
#else
#include <sys/mount.h>
#include <sys/stat.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "os/disk_space.h"
#include "os/file_attribute.h"
#include "os/file_io.h"
#include "os/long_path.h"
#include "os/path_text.h"
#include "os/process_lock.h"
#include "os/program_place.h"
#include "os/random_file.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace lecdl {
namespace {

using test::ReadAll;
using test::TempDir;

// A name with Chinese characters and one beyond the BMP: no ANSI code page holds it.
const std::string kChineseName = "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80.txt";

TEST(PathNames, Utf8AndGb18030TextsReachTheDiskUnchanged) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / Utf8Path(kChineseName);
  ASSERT_TRUE(WriteWholeFile(file, "x").Ok());
  const auto entry = std::filesystem::directory_iterator(dir.Path());
  ASSERT_NE(entry, std::filesystem::directory_iterator());
  EXPECT_EQ(PathUtf8(entry->path().filename()), kChineseName);
  // The window's texts are GB18030: the same file by its text.
  const std::string text = PathText(PathUtf8(file));
  EXPECT_EQ(ReadAll(TextPath(text)), "x");
  EXPECT_EQ(PathText(kChineseName), WideToCodePage(CodePageToWide(kChineseName), CodePageGb18030));
}

// The origin mark: kept with the file where the file system keeps named attributes, else refused
// without a trace (a "name:stream" file beside it would be a file of ours the user never asked for).
TEST(FileAttributes, KeptWithTheFileOrRefusedWithoutATrace) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / Utf8Path(kChineseName);
  ASSERT_TRUE(WriteWholeFile(file, "video").Ok());
  const char* name = "user.xdg.origin.url";
  EXPECT_EQ(ReadFileAttribute(file, name), "");
  const std::string url = "http://h/v/400050557_1.flv";
  if (WriteFileAttribute(file, name, url)) {
    EXPECT_EQ(ReadFileAttribute(file, name), url);
    ASSERT_TRUE(WriteFileAttribute(file, name, "http://h/2"));
    EXPECT_EQ(ReadFileAttribute(file, name), "http://h/2");
  } else {
    EXPECT_EQ(ReadFileAttribute(file, name), "");
  }
  EXPECT_EQ(ReadAll(file), "video");
  EXPECT_FALSE(WriteFileAttribute(dir / "gone.flv", name, url)) << "a missing file is not made";
  const auto entries = std::distance(std::filesystem::directory_iterator(dir.Path()), {});
  EXPECT_EQ(entries, 1);
}

TEST(WholeFiles, ReplaceAndRewriteLeaveOnlyTheNewContent) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / Utf8Path(kChineseName);
  ASSERT_TRUE(WriteWholeFile(file, "a long first content").Ok());
  ASSERT_TRUE(WriteWholeFile(file, "second").Ok());
  EXPECT_EQ(ReadAll(file), "second");
  ASSERT_TRUE(RewriteFileInPlace(file, "third, longer than the second").Ok());
  EXPECT_EQ(ReadAll(file), "third, longer than the second");
  ASSERT_TRUE(RewriteFileInPlace(file, "4").Ok());
  EXPECT_EQ(ReadAll(file), "4");
  // Nothing of the writer's own is left beside it.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1);
  // A folder that is not there takes nothing, and says so with the path.
  const WriteResult failed = WriteWholeFile(dir.Path() / "missing" / "file", "x");
  EXPECT_FALSE(failed.Ok());
  EXPECT_NE(failed.cause.find("missing"), std::string::npos) << failed.cause;
  EXPECT_EQ(FolderWriteProblem(dir.Path()), "");
  EXPECT_NE(FolderWriteProblem(dir.Path() / "missing"), "");
}

// A temporary left by a killed run whose process id came round again takes no later write: the
// names differ beyond the process id, a taken one is passed over, and left ones go.
TEST(WholeFiles, TemporariesAreUniqueBeyondTheProcessIdAndLeftOnesGo) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / "record";
  const std::string pid = std::to_string(ProcessId());
  // An earlier release's names for this very process id.
  for (int n = 0; n < 5; ++n) test::WriteAll(dir / ("record." + pid + "-" + std::to_string(n) + ".tmp"), "left");
  const std::string drawn = PathUtf8(UniqueTemporaryBeside(file).filename());
  EXPECT_TRUE(drawn.starts_with("record." + pid + "-")) << drawn;
  EXPECT_TRUE(IsTemporaryNameOf(drawn, "record")) << drawn;
  EXPECT_NE(PathUtf8(UniqueTemporaryBeside(file).filename()), drawn);
  // The next names this process draws are taken already: the write takes another.
  const size_t dash = drawn.rfind('-');
  const int count = std::stoi(drawn.substr(dash + 1));
  for (int n = count + 2; n < count + 5; ++n) {
    test::WriteAll(dir / (drawn.substr(0, dash + 1) + std::to_string(n) + ".tmp"), "left");
  }
  ASSERT_TRUE(WriteWholeFile(file, "new").Ok());
  EXPECT_EQ(ReadAll(file), "new");

  const std::pair<std::string, bool> names[] = {
      {"record.123-0.tmp", true}, {"record.123-0a1b2c3d-7.tmp", true}, {"record.tmp", false},
      {"record.x.tmp", false}, {"record.123-.tmp", false}, {"record.123-0A1B2C3D-7.tmp", false},
      {"record.123-0a1b-7.tmp", false}, {"other.123-0.tmp", false}, {"record.123-0.tmp.flv", false},
      {"record2.123-0.tmp", false},
  };
  for (const auto& [name, ours] : names) EXPECT_EQ(IsTemporaryNameOf(name, "record"), ours) << name;
  for (const auto& [name, ours] : names) {
    if (!std::filesystem::exists(dir / name)) test::WriteAll(dir / name, "x");
  }
  std::filesystem::create_directory(dir / "record.9-9.tmp");  // a folder of that look is not ours
  RemoveLeftTemporaries(file);
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = PathUtf8(entry.path().filename());
    EXPECT_TRUE(name == "record" || name == "record.9-9.tmp" || !IsTemporaryNameOf(name, "record")) << name;
  }
  EXPECT_EQ(ReadAll(file), "new");
  EXPECT_TRUE(std::filesystem::exists(dir / "record.x.tmp"));
  EXPECT_TRUE(std::filesystem::exists(dir / "other.123-0.tmp"));
}

#if defined(_WIN32)
bool IsHidden(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}
#endif

#if defined(_WIN32)
// A replace waits a moment for a program that holds the old file without delete sharing (a
// scanner, an indexer, a sync client) to let go, instead of failing at once; no temporary stays.
TEST(WholeFiles, AReplaceWaitsForAHolderWithoutDeleteSharing) {
  TempDir dir;
  const std::filesystem::path path = dir / "record";
  ASSERT_TRUE(WriteWholeFile(path, "old").Ok());
  const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread letGo([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CloseHandle(held);
  });
  const WriteResult written = WriteWholeFile(path, "new");
  letGo.join();
  EXPECT_TRUE(written.Ok()) << written.cause;
  EXPECT_EQ(ReadAll(path), "new");
  size_t names = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++names;
  EXPECT_EQ(names, 1u);
}
#endif

// A file written hidden is read and rewritten as any other, stays hidden through its rewrites,
// and a plain write over it shows it again (Windows: the attribute; elsewhere a name is hidden by
// its leading dot alone).
TEST(WholeFiles, AHiddenFileIsRewrittenAndStaysHidden) {
  TempDir dir;
  // No leading dot: Wine shows every such name hidden, whatever its attribute.
  const std::filesystem::path file = dir.Path() / "record";
  ASSERT_TRUE(WriteWholeFile(file, "first", FileShown::Hidden).Ok());
  ASSERT_TRUE(WriteWholeFile(file, "second, longer", FileShown::Hidden).Ok());
  EXPECT_EQ(ReadPlainFile(file, 100).bytes, "second, longer");
#if defined(_WIN32)
  EXPECT_TRUE(IsHidden(file));
  // A hidden file someone else made (or an earlier write) is replaced too.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(WriteWholeFile(file, "third", FileShown::Hidden).Ok());
  EXPECT_TRUE(IsHidden(file));
  ASSERT_TRUE(WriteWholeFile(file, "plain").Ok());
  EXPECT_FALSE(IsHidden(file));
#else
  ASSERT_TRUE(WriteWholeFile(file, "plain").Ok());
#endif
  EXPECT_EQ(ReadAll(file), "plain");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(RandomFiles, PositionalWritesFromSeveralThreadsAndPastFourGiB) {
  TempDir dir;
  const std::filesystem::path path = dir.Path() / Utf8Path(kChineseName);
  RandomFile file;
  std::string error;
  ASSERT_TRUE(file.Open(path, error)) << error;
  ASSERT_TRUE(file.Resize(8 * 4096));
  std::vector<std::thread> writers;
  for (int part = 0; part < 8; ++part) {
    writers.emplace_back([&file, part] {
      const std::string block(4096, static_cast<char>('a' + part));
      for (int i = 0; i < 16; ++i) EXPECT_TRUE(file.WriteAt(part * 4096, block.data(), block.size()));
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_TRUE(file.Sync());
  const std::string content = ReadAll(path);
  ASSERT_EQ(content.size(), 8u * 4096);
  for (int part = 0; part < 8; ++part) EXPECT_EQ(content[part * 4096 + 17], 'a' + part);
  // Offsets past 4 GiB (a sparse file where the file system allows; no Resize, which would
  // reserve the blocks).
  const std::int64_t far = (std::int64_t{1} << 32) + 5;
  ASSERT_TRUE(file.WriteAt(far, "end", 3));
  EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(path)), far + 3);
  EXPECT_TRUE(file.IsAt(path));
  file.Close();
  ASSERT_TRUE(file.Open(path, error));
  ASSERT_TRUE(file.Resize(4));
  EXPECT_TRUE(file.IsAt(path));
  EXPECT_FALSE(file.IsAt(dir.Path() / "other"));
}

TEST(RandomFiles, IsAtTurnsFalseWhenTheNameGoesElsewhere) {
  TempDir dir;
  const std::filesystem::path path = dir.Path() / "target";
  RandomFile file;
  std::string error;
  ASSERT_TRUE(file.Open(path, error)) << error;
  EXPECT_TRUE(file.IsAt(path));
  std::filesystem::rename(path, dir.Path() / "moved");
  EXPECT_FALSE(file.IsAt(path));
  ASSERT_TRUE(WriteWholeFile(path, "someone else's").Ok());
  EXPECT_FALSE(file.IsAt(path));
  EXPECT_TRUE(file.IsAt(dir.Path() / "moved"));
}

TEST(DiskSpace, AFolderHasRoomAndAMissingOneIsUnknown) {
  TempDir dir;
  EXPECT_GT(FreeBytesAt(dir.Path()), 0);
#ifndef _WIN32
  EXPECT_EQ(FreeBytesAt(dir.Path() / "no such folder"), -1);
#endif
}

#ifndef _WIN32
TEST(RandomFiles, AReservationTheVolumeCannotHoldIsGivenBack) {
  TempDir dir;
  const std::filesystem::path volume = dir.Path() / "small";
  std::filesystem::create_directory(volume);
  // A volume of 1 MiB; where no file system can be mounted, there is nothing to show.
  if (::mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  }
  struct Unmount {
    std::filesystem::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{volume};
  const std::int64_t free = FreeBytesAt(volume);
  EXPECT_GT(free, 0);
  EXPECT_LE(free, 1 << 20);
  RandomFile file;
  std::string error;
  ASSERT_TRUE(file.Open(volume / "file", error)) << error;
  ASSERT_TRUE(file.WriteAt(0, "abc", 3));
  EXPECT_FALSE(file.Resize(4 << 20));
  EXPECT_EQ(std::filesystem::file_size(volume / "file"), 3u);
  EXPECT_GE(FreeBytesAt(volume), free - 64 * 1024) << "the blocks the reservation took are kept";
  EXPECT_TRUE(file.Resize(64 * 1024));
  file.Close();
}
#endif

TEST(ProcessLocks, OneHolderAtATimeAndTheLockedFileStaysWritable) {
  TempDir dir;
  const std::filesystem::path path = dir.Path() / Utf8Path(kChineseName);
  ProcessLock first, second;
  bool created = false;
  std::string cause;
  ASSERT_TRUE(first.OpenFile(path, created, cause)) << cause;
  EXPECT_TRUE(created);
  ASSERT_EQ(first.TryLock(), ProcessLock::Try::Taken);
  ASSERT_TRUE(second.OpenFile(path, created, cause)) << cause;
  EXPECT_FALSE(created);
  EXPECT_EQ(second.TryLock(), ProcessLock::Try::Busy);
  // The download writes the locked file through a handle of its own.
  RandomFile data;
  ASSERT_TRUE(data.Open(path, cause)) << cause;
  EXPECT_TRUE(data.WriteAt(0, "data", 4));
  data.Close();
  EXPECT_EQ(ReadAll(path), "data");
  EXPECT_TRUE(first.IsAt(path));
  first.Close();
  EXPECT_EQ(second.TryLock(), ProcessLock::Try::Taken);

  // Folders: two spellings of one folder are one lock.
  ProcessLock folderA, folderB;
  ASSERT_TRUE(folderA.OpenFolder(dir.Path(), cause)) << cause;
  ASSERT_TRUE(folderB.OpenFolder(dir.Path() / ".", cause)) << cause;
  ASSERT_EQ(folderA.TryLock(), ProcessLock::Try::Taken);
  std::thread other([&] { EXPECT_EQ(folderB.TryLock(), ProcessLock::Try::Busy); });
  other.join();
  folderA.Close();
  EXPECT_EQ(folderB.TryLock(), ProcessLock::Try::Taken);

  // A folder that is not there: no lock to be had.
  ProcessLock missing;
  cause.clear();
#if defined(_WIN32)
  EXPECT_FALSE(missing.OpenFolder(dir.Path() / "missing", cause));
  EXPECT_NE(cause.find("missing"), std::string::npos) << cause;
#else
  // flock needs the folder open: without it, as on a file system without locks, one goes on alone.
  EXPECT_TRUE(missing.OpenFolder(dir.Path() / "missing", cause));
  EXPECT_EQ(missing.TryLock(), ProcessLock::Try::Unavailable);
  // No lock file is made where the folder itself is locked.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / kFolderLockName));
#endif
}

#if defined(_WIN32)
// On Windows a folder is locked through a hidden file of ours in it, which holds across sessions
// and machines. It is made once, hidden, and never replaced: a second lock, and a lock after the
// first one let go, use the same file and leave what it holds alone.
TEST(ProcessLocks, AWindowsFolderIsLockedThroughAHiddenFileOfOurs) {
  TempDir dir;
  const std::filesystem::path lockFile = dir.Path() / kFolderLockName;
  std::string cause;
  {
    ProcessLock lock;
    ASSERT_TRUE(lock.OpenFolder(dir.Path(), cause)) << cause;
    ASSERT_EQ(lock.TryLock(), ProcessLock::Try::Taken);
  }
  const DWORD attributes = GetFileAttributesW(lockFile.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(FileSize(lockFile), 0);
  // Something written into it meanwhile (by hand, by a later release) stays as it is.
  {
    RandomFile file;
    ASSERT_TRUE(file.Open(lockFile, cause)) << cause;
    ASSERT_TRUE(file.WriteAt(0, "kept", 4));
  }
  ProcessLock again;
  ASSERT_TRUE(again.OpenFolder(dir.Path(), cause)) << cause;
  EXPECT_EQ(again.TryLock(), ProcessLock::Try::Taken);
  EXPECT_EQ(ReadAll(lockFile), "kept");

  // A folder standing at the lock file's name: no lock can be had, and the caller is told why.
  TempDir other;
  std::filesystem::create_directory(other.Path() / kFolderLockName);
  ProcessLock refused;
  cause.clear();
  EXPECT_FALSE(refused.OpenFolder(other.Path(), cause));
  EXPECT_FALSE(cause.empty());
}
#endif

#if defined(_WIN32)
// Device names open the device in any folder and with any extension: none is taken for a file of
// ours, so nothing waits on a lock NUL never gives or writes into a console.
TEST(PlainFiles, DeviceNamesAreNoFilesOfOurs) {
  TempDir dir;
  for (const char* name : {"NUL", "nul.flv", "CON", "COM1.txt"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path at = dir / name;
    RandomFile file;
    std::string error;
    EXPECT_FALSE(file.Open(at, error));
    bool created = false;
    ProcessLock lock;
    EXPECT_FALSE(lock.OpenFile(at, created, error));
    EXPECT_NE(ReadPlainFile(at, 100).end, ReadResult::End::Read);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);
}
#endif

#if !defined(_WIN32)
// What stands at a name where a plain file of ours is wanted: a link is never followed (the file
// it points to stays as it was), and a pipe or device is never opened, so nothing blocks.
TEST(PlainFiles, LinksPipesAndFoldersAreNeitherWrittenNorRead) {
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path& at);
    NameHolds holds;
  };
  const Case cases[] = {
      {"a link to a file", [](const std::filesystem::path& at) { std::filesystem::create_symlink("victim", at); },
       NameHolds::Other},
      {"a dangling link", [](const std::filesystem::path& at) { std::filesystem::create_symlink("nowhere", at); },
       NameHolds::Other},
      {"a link to a folder",
       [](const std::filesystem::path& at) { std::filesystem::create_directory_symlink(".", at); }, NameHolds::Other},
      {"a pipe", [](const std::filesystem::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, NameHolds::Other},
      {"a folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); },
       NameHolds::PlainFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    test::WriteAll(dir / "victim", "the user's");
    const std::filesystem::path at = dir / "name";
    c.make(at);
    EXPECT_EQ(WhatIsAt(at), c.holds);
    RandomFile file;
    std::string error;
    EXPECT_FALSE(file.Open(at, error));
    EXPECT_NE(error.find(kNotPlainFile), std::string::npos) << error;
    EXPECT_EQ(ReadPlainFile(at, 100).end, ReadResult::End::NotPlain);
    bool created = false;
    ProcessLock lock;
    EXPECT_FALSE(lock.OpenFile(at, created, error));
    WriteFileAttribute(at, "user.lecdl.test", "mark");  // an origin mark
    EXPECT_EQ(ReadFileAttribute(dir / "victim", "user.lecdl.test"), "");
    EXPECT_EQ(ReadAll(dir / "victim"), "the user's");
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
  }
}
#endif

TEST(PlainFiles, ReadPlainFileReadsWhatIsThereWithinItsBound) {
  TempDir dir;
  test::WriteAll(dir / "plain", "0123456789");
  EXPECT_EQ(ReadPlainFile(dir / "plain", 10).end, ReadResult::End::Read);
  EXPECT_EQ(ReadPlainFile(dir / "plain", 10).bytes, "0123456789");
  EXPECT_EQ(ReadPlainFile(dir / "plain", 9).end, ReadResult::End::Failed);
  EXPECT_EQ(ReadPlainFile(dir / "missing", 9).end, ReadResult::End::Missing);
  EXPECT_EQ(WhatIsAt(dir / "plain"), NameHolds::PlainFile);
  EXPECT_EQ(WhatIsAt(dir / "missing"), NameHolds::Nothing);
}

// A size of -1 says "none to be had": a missing name and a folder give it, and nothing in between
// is taken for one; a size past 4 GiB comes whole.
TEST(PlainFiles, FileSizeIsTheSizeOrMinusOne) {
  TempDir dir;
  test::WriteAll(dir / "ten", "0123456789");
  test::WriteAll(dir / "empty", "");
  std::filesystem::create_directory(dir / "folder");
  test::WriteAll(dir / "big", "");
  std::error_code error;
  std::filesystem::resize_file(dir / "big", (std::int64_t{5} << 30) + 1, error);  // sparse
  const struct {
    const char* name;
    std::int64_t size;
  } cases[] = {{"ten", 10}, {"empty", 0}, {"missing", -1}, {"folder", -1}, {"big", (std::int64_t{5} << 30) + 1}};
  for (const auto& c : cases) {
    if (std::string(c.name) == "big" && error) continue;  // no sparse files here
    EXPECT_EQ(FileSize(dir / c.name), c.size) << c.name;
  }
}

// The "\\?\" form, read as Windows reads a path without it. The cases are built over a long
// stem so that each is past the bound; a short path is never touched.
TEST(LongPaths, TheLiteralFormReadsAsWindowsReadsThePath) {
  const std::u16string stem(250, u'a');
  const std::u16string s = u"\\" + stem;  // one long name: "\aaa...a"
  const struct {
    std::u16string given;
    std::u16string form;
  } cases[] = {
      {u"C:" + s + u"\\b.flv", u"\\\\?\\C:" + s + u"\\b.flv"},
      // Either slash, repeated separators, "." and "..", never above the drive.
      {u"d:/x//y" + s + u"/./z/../b.flv", u"\\\\?\\d:\\x\\y" + s + u"\\b.flv"},
      {u"C:\\..\\..\\x" + s, u"\\\\?\\C:\\x" + s},
      // A name ending in one dot loses it; the last name loses its trailing dots and spaces.
      {u"C:\\x.\\y..\\z" + s + u". .", u"\\\\?\\C:\\x\\y..\\z" + s},
      // A folder keeps its trailing separator; the root keeps its own.
      {u"C:" + s + u"\\", u"\\\\?\\C:" + s + u"\\"},
      {u"C:" + s + u"\\..", u"\\\\?\\C:\\"},
      // Shares: "UNC", and ".." stops at the share.
      {u"\\\\server\\share" + s + u"\\b.flv", u"\\\\?\\UNC\\server\\share" + s + u"\\b.flv"},
      {u"//server/share/../../x" + s, u"\\\\?\\UNC\\server\\share\\x" + s},
      // Already literal, a device, not full, no share: as given.
      {u"\\\\?\\C:" + s + u"\\.\\b", u"\\\\?\\C:" + s + u"\\.\\b"},
      {u"\\\\.\\pipe" + s, u"\\\\.\\pipe" + s},
      {u"relative" + s, u"relative" + s},
      {u"C:relative" + s, u"C:relative" + s},
      {s + u"\\rooted", s + u"\\rooted"},
      {u"\\\\" + stem + u"\\", u"\\\\" + stem + u"\\"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(LongPathForm(c.given) == c.form) << PathUtf8(std::filesystem::path(std::u16string(c.given)));
  }
  // Below the bound nothing changes, not even the slashes.
  const std::u16string shortPath = u"C:/x/./y/../" + std::u16string(kLongPathFrom - 13, u'b');
  ASSERT_EQ(shortPath.size(), kLongPathFrom - 1);
  EXPECT_TRUE(LongPathForm(shortPath) == shortPath);
  EXPECT_TRUE(LongPathForm(shortPath + u"b") == u"\\\\?\\C:\\x\\" + std::u16string(kLongPathFrom - 12, u'b'));
}

// Folders made, looked at and files removed through os, as the course folders and the control
// files are: a name taken by a file is told apart from a failure, a link is removed and not
// followed, and a missing parent chain is made whole.
TEST(Folders, MadeLookedAtAndFilesRemoved) {
  TempDir dir;
  std::string cause;
  EXPECT_EQ(MakeFolder(dir / "a", cause), FolderMade::Made);
  EXPECT_EQ(MakeFolder(dir / "a", cause), FolderMade::Exists);
  test::WriteAll(dir / "file", "x");
  EXPECT_EQ(MakeFolder(dir / "file", cause), FolderMade::Exists);
  EXPECT_EQ(MakeFolder(dir / "missing" / "b", cause), FolderMade::Failed);
  EXPECT_FALSE(cause.empty());
  EXPECT_TRUE(IsFolder(dir / "a"));
  EXPECT_FALSE(IsFolder(dir / "file"));
  EXPECT_FALSE(IsFolder(dir / "missing"));

  ASSERT_TRUE(MakeFolders(dir / "x" / "y" / "z", cause)) << cause;
  EXPECT_TRUE(IsFolder(dir / "x" / "y" / "z"));
  EXPECT_TRUE(MakeFolders(dir / "x" / "y", cause));
  cause.clear();
  EXPECT_FALSE(MakeFolders(dir / "file" / "under", cause));
  EXPECT_FALSE(cause.empty());

  EXPECT_TRUE(RemoveFile(dir / "file"));
  EXPECT_EQ(WhatIsAt(dir / "file"), NameHolds::Nothing);
  EXPECT_TRUE(RemoveFile(dir / "file"));  // nothing there: nothing to do
  EXPECT_FALSE(RemoveFile(dir / "a"));    // a folder is no file
  EXPECT_TRUE(IsFolder(dir / "a"));
#if !defined(_WIN32)
  test::WriteAll(dir / "target", "kept");
  std::filesystem::create_symlink(dir / "target", dir / "link");
  EXPECT_TRUE(RemoveFile(dir / "link"));
  EXPECT_EQ(ReadAll(dir / "target"), "kept");
#endif
}

// A rename never replaces: onto a file, a folder or a link it is refused and both stay as they
// were; to a free name or another letter case of its own it is made.
TEST(Folders, AMoveNeverReplacesWhatIsThere) {
  TempDir dir;
  test::WriteAll(dir / "a.flv", "ours");
  test::WriteAll(dir / "b.flv", "theirs");
  std::string cause;
  ASSERT_EQ(MakeFolder(dir / "folder", cause), FolderMade::Made);
  for (const char* taken : {"b.flv", "folder"}) {
    EXPECT_FALSE(MoveWithoutReplacing(dir / "a.flv", dir / taken).Ok()) << taken;
    EXPECT_EQ(ReadAll(dir / "a.flv"), "ours");
  }
  EXPECT_EQ(ReadAll(dir / "b.flv"), "theirs");
  EXPECT_TRUE(IsFolder(dir / "folder"));
#if !defined(_WIN32)
  std::filesystem::create_symlink(dir / "elsewhere", dir / "link.flv");  // dangling
  EXPECT_FALSE(MoveWithoutReplacing(dir / "a.flv", dir / "link.flv").Ok());
  EXPECT_EQ(WhatIsAt(dir / "elsewhere"), NameHolds::Nothing);
#endif
  const WriteResult moved = MoveWithoutReplacing(dir / "a.flv", dir / "c.flv");
  ASSERT_TRUE(moved.Ok()) << moved.cause;
  EXPECT_EQ(WhatIsAt(dir / "a.flv"), NameHolds::Nothing);
  EXPECT_EQ(ReadAll(dir / "c.flv"), "ours");
  ASSERT_TRUE(MoveWithoutReplacing(dir / "c.flv", dir / "C.flv").Ok());
  EXPECT_EQ(ReadAll(dir / "C.flv"), "ours");
  EXPECT_FALSE(MoveWithoutReplacing(dir / "missing.flv", dir / "d.flv").Ok());
}

#if defined(_WIN32)
// Every file call of the Windows side takes a path past MAX_PATH: folders made, whole files
// written, replaced and read, positional writes, locks, sizes, temporaries found and removed.
TEST(LongPaths, EveryFileCallTakesAPathPastMaxPath) {
  TempDir dir;
  std::filesystem::path folder = dir.Path();
  for (int i = 0; PathUtf8(folder).size() < 300; ++i) folder /= std::string(60, static_cast<char>('a' + i));
  std::string cause;
  ASSERT_TRUE(MakeFolders(folder, cause)) << cause;
  EXPECT_TRUE(IsFolder(folder));
  EXPECT_EQ(WhatIsAt(folder), NameHolds::PlainFolder);
  EXPECT_GE(FreeBytesAt(folder), 0);
  EXPECT_EQ(FolderWriteProblem(folder), "");

  const std::filesystem::path file = folder / Utf8Path(kChineseName);
  ASSERT_TRUE(WriteWholeFile(file, "first", FileShown::Hidden).Ok());
  ASSERT_TRUE(WriteWholeFile(file, "second").Ok());
  EXPECT_EQ(ReadPlainFile(file, 100).bytes, "second");
  ASSERT_TRUE(RewriteFileInPlace(file, "third").Ok());
  EXPECT_EQ(FileSize(file), 5);

  RandomFile data;
  ASSERT_TRUE(data.Open(folder / "video.flv", cause)) << cause;
  data.MarkSparse();
  ASSERT_TRUE(data.Resize(1 << 20));
  ASSERT_TRUE(data.WriteAt((1 << 20) - 4, "tail", 4));
  EXPECT_TRUE(data.Sync());
  EXPECT_TRUE(data.IsAt(folder / "video.flv"));
  data.Close();
  EXPECT_EQ(FileSize(folder / "video.flv"), 1 << 20);

  ProcessLock lock;
  ASSERT_TRUE(lock.OpenFolder(folder, cause)) << cause;
  EXPECT_EQ(lock.TryLock(), ProcessLock::Try::Taken);
  lock.Close();

  const std::filesystem::path left = UniqueTemporaryBeside(file);
  ASSERT_TRUE(WriteWholeFile(left, "left behind").Ok());
  RemoveLeftTemporaries(file);
  EXPECT_EQ(WhatIsAt(left), NameHolds::Nothing);
  EXPECT_TRUE(RemoveFile(file));
  EXPECT_EQ(WhatIsAt(file), NameHolds::Nothing);
}
#endif

}  // namespace
}  // namespace lecdl
