#include "os/random_file.h"

#include <windows.h>
#include <winioctl.h>

#include "os/file_io.h"
#include "os/path_text.h"
#include "os/windows_file.h"

namespace lecdl {

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

RandomFile::~RandomFile() { Close(); }

bool RandomFile::Open(const std::filesystem::path& path, std::string& error) {
  Close();
  // Others may read it, and may rename or remove it (IsAt then says so), as on POSIX systems. A
  // link or junction at the name is opened itself, not followed, and refused.
  const HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = WindowsErrorText(GetLastError());
    return false;
  }
  if (!IsPlainFileHandle(file)) {
    CloseHandle(file);
    error = kNotPlainFile;
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

bool RandomFile::Resize(std::int64_t size) {
  if (!IsOpen() || size < 0) return false;
  LARGE_INTEGER before{};
  if (!GetFileSizeEx(Handle(handle_), &before)) return false;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  if (SetFileInformationByHandle(Handle(handle_), FileEndOfFileInfo, &end, sizeof end)) return true;
  // A volume without room: whatever the attempt took is given back with the length.
  end.EndOfFile = before;
  (void)SetFileInformationByHandle(Handle(handle_), FileEndOfFileInfo, &end, sizeof end);
  return false;
}

void RandomFile::MarkSparse() {
  if (!IsOpen()) return;
  FILE_SET_SPARSE_BUFFER sparse{};
  sparse.SetSparse = TRUE;
  DWORD returned = 0;
  (void)DeviceIoControl(Handle(handle_), FSCTL_SET_SPARSE, &sparse, sizeof sparse, nullptr, 0, &returned, nullptr);
}

bool RandomFile::WriteAt(std::int64_t offset, const char* data, size_t size) {
  while (size > 0) {
    // The offset rides in the OVERLAPPED of a synchronous handle: a positional write that
    // leaves no shared file pointer between threads.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(Handle(handle_), data, chunk, &written, &at) || written == 0) return false;
    data += written;
    size -= written;
    offset += written;
  }
  return true;
}

bool RandomFile::Sync() { return IsOpen() && FlushFileBuffers(Handle(handle_)) != 0; }

bool RandomFile::IsAt(const std::filesystem::path& path) const {
  return IsOpen() && HandleIsAt(Handle(handle_), path);
}

void RandomFile::StartWriteOut(std::int64_t, std::int64_t) const {}

bool RandomFile::CanStartWriteOut() { return false; }

void RandomFile::Close() {
  if (IsOpen()) CloseHandle(Handle(handle_));
  handle_ = kClosed;
}

}  // namespace lecdl
