#pragma once

// The record a course folder keeps of its own files, ".lecdl-index": which file came from which
// address and series, and its size once complete. A file the record does not give to an episode
// is never replaced, and a complete one is not fetched again, wherever the folder was copied to
// (extended attributes do not survive every copy or file system; this plain file does).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "net/cancel_token.h"
#include "ops/rename_order.h"
#include "os/process_lock.h"
#include "text/cause.h"

namespace lecdl {

inline constexpr const char* kFolderRecordName = ".lecdl-index";

struct RecordedFile {
  std::string name;    // the file's name in the folder (native bytes)
  std::string series;  // the series id it belongs to
  std::string url;     // the address it is fetched from
  std::int64_t size = -1;  // its size once complete; -1 while it is not
  // The episode's play id on the site, which stays when its title or place on the series page
  // changes; "" for files recorded without one (details files, records of earlier versions).
  std::string playId = {};
};

struct FolderRecord {
  std::string series;  // the series the folder was made for; "" for the save folder itself
  std::vector<RecordedFile> files;
  // Its episode files were saved with their positions in front ("07 第7讲.flv"): an update keeps
  // them numbered.
  bool numbered = false;
  // A rename an update was about to make (file `from` to `to`) when the record was written: a run
  // ended before it recorded the outcome leaves it here, and the next update finds out from the
  // folder whether it happened (ResolveRenaming).
  std::optional<Rename> renaming = {};
  std::vector<std::string> laterLines = {};  // lines of a later version, written back as they were

  // The entry of that name (letter case ignored, as some file systems do); null when none.
  RecordedFile* FileNamed(const std::string& name);
  // The entry of the series' file fetched from `url`; null when none.
  RecordedFile* FileOf(const std::string& series, const std::string& url);
};

// Settles a rename left half-recorded: when the file is no longer at its old name but one is at
// the new, the rename happened and the entry takes the new name; otherwise it did not. True when
// the record changed (then it should be written back).
bool ResolveRenaming(const std::filesystem::path& folder, FolderRecord& record);

// The folder's record; an empty one when it has none. nullopt when it has one that cannot be
// read or is not ours (then nothing in the folder is taken as ours); a record that is a link, a
// pipe or a device is such a one, and is not opened.
std::optional<FolderRecord> ReadFolderRecord(const std::filesystem::path& folder);
// Writes the record through a temporary file of its own, flushed and renamed. The cause in
// `error` on failure.
bool WriteFolderRecord(const std::filesystem::path& folder, const FolderRecord& record, Cause& error);

// Removes the temporaries of the record that a writer ended mid-write left beside it. Only while
// the folder's lock is held: no other writer is then at work.
void RemoveLeftRecordTemporaries(const std::filesystem::path& folder);

// How long taking a folder's lock may wait for another process before giving up.
inline constexpr std::chrono::seconds kFolderLockWait{10};

// Holds the folder's lock (flock on the folder itself; on Windows a lock on the hidden file
// kFolderLockName in it) while a record is read and rewritten, so two processes saving into one
// folder do not lose each other's entries.
class FolderLock {
 public:
  // Waits for the lock until it is taken, kFolderLockWait has passed, or `cancel` is set.
  explicit FolderLock(const std::filesystem::path& folder, const CancelToken* cancel = nullptr);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False when another process kept the lock past kFolderLockWait, the wait was cancelled, or
  // the lock cannot be had (Windows: its lock file can be neither made nor locked): the record
  // must not be touched.
  bool Held() const { return held_; }
  // The cause when not held: cancelled, which folder stayed locked, or why it cannot be locked.
  const lecdl::Cause& Why() const { return cause_; }

 private:
  ProcessLock lock_;
  bool held_ = true;
  lecdl::Cause cause_;
};

// Holds a lock on one file (os/process_lock.h) for as long as a task works on it; a second process asking
// for it waits until it is free. Created (empty) when missing.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // False with the cause when the file cannot be opened, or when cancelled while waiting.
  bool Acquire(const std::filesystem::path& file, const CancelToken* cancel, Cause& error);
  // Whether Acquire made the file.
  bool Created() const { return created_; }
  void Release();

 private:
  ProcessLock lock_;
  bool created_ = false;
};

}  // namespace lecdl
