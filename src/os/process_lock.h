#pragma once

// An exclusive lock between processes on a file or on a whole folder, taken without waiting so
// that the caller decides how long to wait and can be cancelled meanwhile.
//
// POSIX systems: flock on the file, or on the folder itself. Windows: the lock is on one byte far
// past any data (Windows locks are mandatory: a lock over data would stop the writes of this
// very process through its other handles); a folder is locked by a named mutex of its final path,
// since a folder's handle takes no byte locks. Such a mutex is owned by the thread that took it,
// so a folder lock is released on that thread (FolderLock is a scoped object).

#include <cstdint>
#include <filesystem>
#include <string>

namespace lecdl {

class ProcessLock {
 public:
  enum class Try {
    Taken,
    Busy,         // another process holds it
    Unavailable,  // this file system keeps no locks: go on alone
  };

  ProcessLock() = default;
  ~ProcessLock();
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

  // Opens the file, creating it (empty) when missing; `created` says whether this made it. The
  // system's words in `cause` on failure.
  bool OpenFile(const std::filesystem::path& file, bool& created, std::string& cause);
  // Opens the folder for locking; false when it cannot be opened.
  bool OpenFolder(const std::filesystem::path& folder);
  Try TryLock();
  // True when `path` still names the open file (not removed or replaced meanwhile).
  bool IsAt(const std::filesystem::path& path) const;
  void Close();

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;  // descriptor or HANDLE
  std::intptr_t mutex_ = 0;         // Windows: the folder's named mutex
  bool owned_ = false;
};

}  // namespace lecdl
