#pragma once

// An exclusive lock between processes on a file or on a whole folder, taken without waiting so
// that the caller decides how long to wait and can be cancelled meanwhile.
//
// POSIX systems: flock on the file, or on the folder itself. Windows: the lock is on one byte far
// past any data (Windows locks are mandatory: a lock over data would stop the writes of this
// very process through its other handles); a folder's handle takes no byte locks, so a folder is
// locked through a hidden file of ours in it, kFolderLockName, which holds across sessions, users
// and machines sharing the folder. That file is made once and never written, replaced or removed.

#include <cstdint>
#include <filesystem>
#include <string>

namespace lecdl {

// The name of the file a folder is locked through where the folder itself cannot be (Windows),
// beside the folder's record ".lecdl-index".
inline constexpr const char* kFolderLockName = ".lecdl-lock";

class ProcessLock {
 public:
  enum class Try {
    Taken,
    Busy,         // another process holds it
    Unavailable,  // this file system keeps no locks: go on alone
    Failed,       // the lock cannot be had and going on alone is not safe (Windows: the folder's
                  // lock file refuses its lock); the system's words in FailureText()
  };

  ProcessLock() = default;
  ~ProcessLock();
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

  // Opens the file, creating it (empty) when missing; `created` says whether this made it. The
  // system's words in `cause` on failure.
  bool OpenFile(const std::filesystem::path& file, bool& created, std::string& cause);
  // Opens the folder for locking. On POSIX systems a folder that cannot be opened takes no lock
  // (TryLock says Unavailable). On Windows the folder's lock file is made (hidden) when missing;
  // false, with the system's words in `cause`, when it can be neither made nor opened.
  bool OpenFolder(const std::filesystem::path& folder, std::string& cause);
  Try TryLock();
  // Why the last TryLock said Failed.
  const std::string& FailureText() const { return failure_; }
  // True when `path` still names the open file (not removed or replaced meanwhile).
  bool IsAt(const std::filesystem::path& path) const;
  void Close();

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;  // descriptor or HANDLE
  std::string failure_;
  bool folderLock_ = false;  // Windows: the handle is a folder's lock file
};

}  // namespace lecdl
