#include "os/process_lock.h"

#include <windows.h>

#include "os/file_io.h"
#include "os/path_text.h"
#include "os/windows_file.h"

namespace lecdl {

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Far past any data a download writes, and within what LockFileEx takes.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

// Opens the file at `path` to lock it, made with `attributes` when missing; never truncated, and
// a link at the name is opened itself (and then refused), not followed.
HANDLE OpenToLock(const std::filesystem::path& path, DWORD attributes) {
  return CreateFileW(LongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

ProcessLock::~ProcessLock() { Close(); }

bool ProcessLock::OpenFile(const std::filesystem::path& file, bool& created, std::string& cause) {
  Close();
  const HANDLE handle = OpenToLock(file, FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE) {
    cause = WindowsErrorText(GetLastError());
    return false;
  }
  created = GetLastError() != ERROR_ALREADY_EXISTS;
  // A device (NUL, CON, ...), pipe, link or folder at the name is no file of ours to lock: NUL
  // opens and takes no lock, and a wait on it would never end.
  if (!IsPlainFileHandle(handle)) {
    CloseHandle(handle);
    cause = kNotPlainFile;
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  return true;
}

bool ProcessLock::OpenFolder(const std::filesystem::path& folder, std::string& cause) {
  // Hidden, as the folder's record is: the folder shows the user's videos. A lock file the user
  // made visible again is used as it is.
  const std::filesystem::path file = folder / kFolderLockName;
  Close();
  const HANDLE handle = OpenToLock(file, FILE_ATTRIBUTE_HIDDEN);
  if (handle == INVALID_HANDLE_VALUE) {
    cause = PathUtf8(file) + ": " + WindowsErrorText(GetLastError());
    return false;
  }
  if (!IsPlainFileHandle(handle)) {
    CloseHandle(handle);
    cause = PathUtf8(file) + ": " + kNotPlainFile;
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  folderLock_ = true;
  return true;
}

ProcessLock::Try ProcessLock::TryLock() {
  failure_.clear();
  if (handle_ == kClosed) return Try::Unavailable;
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(Handle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return Try::Taken;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return Try::Busy;
  // A folder's lock file is there to be locked: one that takes no lock leaves the record to
  // whoever writes last, so the caller stops rather than goes on unlocked.
  if (!folderLock_) return Try::Unavailable;
  failure_ = WindowsErrorText(error);
  return Try::Failed;
}

bool ProcessLock::IsAt(const std::filesystem::path& path) const {
  return handle_ != kClosed && HandleIsAt(Handle(handle_), path);
}

void ProcessLock::Close() {
  // Closing the handle lets go of its byte lock.
  if (handle_ != kClosed) CloseHandle(Handle(handle_));
  handle_ = kClosed;
  folderLock_ = false;
}

}  // namespace lecdl
