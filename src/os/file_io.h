#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lecdl {

// What became of a write: empty `cause` when it worked, else the OS error with the path, in
// words a user can act on.
struct WriteResult {
  std::string cause;
  bool Ok() const { return cause.empty(); }
  explicit operator bool() const { return Ok(); }
};

// The cause given for a name that holds a link, folder, pipe or device where a plain file of
// ours is wanted.
inline constexpr const char* kNotPlainFile = "not a plain file (a link, folder, pipe or device)";

// What stands at a name, the name itself looked at (a link is not followed).
enum class NameHolds {
  Nothing,
  PlainFile,
  PlainFolder,
  Other,  // a link, junction, pipe or device; or what cannot be looked at
};
NameHolds WhatIsAt(const std::filesystem::path& path);

// The size in bytes of the file at `path` (a link is followed); -1 when there is none, it is a
// folder, or it cannot be looked at.
std::int64_t FileSize(const std::filesystem::path& path);

// Whether a folder is at `path` (a link to one counts).
bool IsFolder(const std::filesystem::path& path);

// What making a folder came to.
enum class FolderMade {
  Made,
  Exists,  // something, a folder or not, already has the name
  Failed,
};
// Makes the folder `path` in its parent, which must exist; the system's words in `cause` when it
// failed.
FolderMade MakeFolder(const std::filesystem::path& path, std::string& cause);
// Makes the folder `path` and every missing one above it. True when a folder is then at `path`;
// else the system's words in `cause`.
bool MakeFolders(const std::filesystem::path& path, std::string& cause);

// Removes the file at `path`: a link itself, never what it leads to, and never a folder. True when
// nothing is at the name afterwards.
bool RemoveFile(const std::filesystem::path& path);

// What reading a file found.
struct ReadResult {
  enum class End { Read, Missing, NotPlain, Failed };
  End end = End::Failed;
  std::string bytes;
};

// The whole content of the plain file at `path`, at most `limit` bytes (Failed past that). A link
// is not followed and a pipe or device is not opened (NotPlain), so a read never blocks and never
// leads out of the folder.
ReadResult ReadPlainFile(const std::filesystem::path& path, size_t limit);

// How a file written whole shows in a folder.
enum class FileShown {
  Plain,
  Hidden,  // Windows: the hidden attribute, as a leading dot hides a name on POSIX systems (where
           // this changes nothing)
};

// Writes `bytes` as the whole content of `path` (created, or replaced when it exists, hidden or
// not). The bytes go to a temporary of this writer's own beside it first, are flushed to the disk
// and renamed over the file, so a failed write leaves the old file as it was; the file is then as
// `shown` says, whatever the old one was.
WriteResult WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                           FileShown shown = FileShown::Plain);

// Makes `bytes` the content of the file at `path` by writing into the file itself: a symlink is
// followed and stays a symlink, the file keeps its inode, owner and mode, and nothing is created
// beside it, so a file that is writable in a folder that is not can still be updated. A missing
// file is created. The data is on the disk (fsync) before this returns. A lack of space shows
// before any old byte is overwritten where the file system can reserve space.
WriteResult RewriteFileInPlace(const std::filesystem::path& path, std::string_view bytes);

// Gives the plain file `from` the name `to` in the same folder, never replacing what is at `to`:
// refused (the system's words in the result) when anything is there, a change of letter case
// only excepted. A link at `from` is moved as itself.
WriteResult MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Empty when files can be made in `folder`; else the system's words for why not.
std::string FolderWriteProblem(const std::filesystem::path& folder);

// A name beside `file` that no other writer picks, for writes that go through a temporary and a
// rename: "<file>.<process id>-<random>-<count>.tmp". The random part, drawn once per process,
// keeps a name apart from one a killed run with the same (reused) process id left behind.
std::filesystem::path UniqueTemporaryBeside(const std::filesystem::path& file);

// How many further names a write through a temporary tries when the name it drew is taken.
inline constexpr int kTemporaryNameTries = 8;

// Whether `name` is a name UniqueTemporaryBeside gives (this release's or an earlier one's,
// "<file>.<process id>-<count>.tmp") to a file named `fileName`.
bool IsTemporaryNameOf(std::string_view name, std::string_view fileName);

// Removes the plain files beside `file` that UniqueTemporaryBeside named for it: what writers
// ended mid-write left. Only while nothing else can be writing `file` (its lock held).
void RemoveLeftTemporaries(const std::filesystem::path& file);

}  // namespace lecdl
