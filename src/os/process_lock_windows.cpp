#include "os/process_lock.h"

#include <windows.h>

#include <cwctype>
#include <functional>

#include "os/file_io.h"
#include "os/windows_file.h"

namespace lecdl {

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Far past any data a download writes, and within what LockFileEx takes.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

}  // namespace

ProcessLock::~ProcessLock() { Close(); }

bool ProcessLock::OpenFile(const std::filesystem::path& file, bool& created, std::string& cause) {
  Close();
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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

bool ProcessLock::OpenFolder(const std::filesystem::path& folder) {
  Close();
  const HANDLE handle = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  // One name for the folder however it was spelt: its final path, without case.
  wchar_t finalPath[32768];
  const DWORD n = GetFinalPathNameByHandleW(handle, finalPath, 32768, FILE_NAME_NORMALIZED);
  std::wstring path = n == 0 || n >= 32768 ? folder.wstring() : std::wstring(finalPath, n);
  for (wchar_t& c : path) c = c == L'\\' ? L'/' : static_cast<wchar_t>(std::towlower(c));  // no namespaces
  // A mutex name is limited to MAX_PATH characters: a long path keeps its tail and a hash of it.
  if (path.size() > 200) path = std::to_wstring(std::hash<std::wstring>{}(path)) + path.substr(path.size() - 150);
  const std::wstring name = L"Local\\lecdl-folder-" + path;
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex != nullptr) mutex_ = reinterpret_cast<std::intptr_t>(mutex);
  return true;
}

ProcessLock::Try ProcessLock::TryLock() {
  if (mutex_ != 0) {
    const DWORD waited = WaitForSingleObject(Handle(mutex_), 0);
    owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;  // abandoned: its holder died
    return owned_ ? Try::Taken : waited == WAIT_TIMEOUT ? Try::Busy : Try::Unavailable;
  }
  if (handle_ == kClosed) return Try::Unavailable;
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(Handle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return Try::Taken;
  const DWORD error = GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Try::Busy : Try::Unavailable;
}

bool ProcessLock::IsAt(const std::filesystem::path& path) const {
  return handle_ != kClosed && HandleIsAt(Handle(handle_), path);
}

void ProcessLock::Close() {
  if (mutex_ != 0) {
    if (owned_) ReleaseMutex(Handle(mutex_));
    CloseHandle(Handle(mutex_));
  }
  mutex_ = 0;
  owned_ = false;
  // Closing the handle lets go of its byte lock.
  if (handle_ != kClosed) CloseHandle(Handle(handle_));
  handle_ = kClosed;
}

}  // namespace lecdl
