#include "os/file_io.h"

#include <windows.h>

#include "os/path_text.h"
#include "os/windows_file.h"

namespace lecdl {

namespace {

WriteResult Failed(const std::filesystem::path& path, DWORD error) {
  return {PathUtf8(path) + ": " + WindowsErrorText(error)};
}

bool WriteAll(HANDLE file, std::string_view bytes, std::int64_t offset) {
  while (!bytes.empty()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, &at) || written == 0) return false;
    bytes.remove_prefix(written);
    offset += written;
  }
  return true;
}

bool SetSize(HANDLE file, std::int64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
}

}  // namespace

NameHolds WhatIsAt(const std::filesystem::path& path) {
  // The attributes of the name itself: a link or junction shows as a reparse point.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? NameHolds::Nothing : NameHolds::Other;
  }
  if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) return NameHolds::Other;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameHolds::PlainFolder : NameHolds::PlainFile;
}

ReadResult ReadPlainFile(const std::filesystem::path& path, size_t limit) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return {missing ? ReadResult::End::Missing : ReadResult::End::Failed, {}};
  }
  ReadResult result{ReadResult::End::Read, {}};
  if (!IsPlainFileHandle(file)) result.end = ReadResult::End::NotPlain;
  char buffer[65536];
  while (result.end == ReadResult::End::Read) {
    DWORD n = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr) || result.bytes.size() + n > limit) {
      result.end = ReadResult::End::Failed;
    } else if (n == 0) {
      break;
    } else {
      result.bytes.append(buffer, n);
    }
  }
  CloseHandle(file);
  if (result.end != ReadResult::End::Read) result.bytes.clear();
  return result;
}

WriteResult WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, FileShown shown) {
  std::filesystem::path temporary = UniqueTemporaryBeside(path);
  // The temporary is made as the file is to be: the rename carries its attributes over, so a
  // hidden file is never shown between the write and a second call, and a rewrite keeps it hidden.
  const DWORD attributes = shown == FileShown::Hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL;
  const auto create = [&] {
    return CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
  };
  HANDLE file = create();
  // A name already taken (however unlikely) is not the write's failure: another name is.
  for (int again = 0; file == INVALID_HANDLE_VALUE && again < kTemporaryNameTries &&
                      (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS);
       ++again) {
    temporary = UniqueTemporaryBeside(path);
    file = create();
  }
  if (file == INVALID_HANDLE_VALUE) return Failed(path, GetLastError());
  DWORD error = 0;
  if (!WriteAll(file, bytes, 0) || !FlushFileBuffers(file)) error = GetLastError();
  CloseHandle(file);
  // Replaces the old file in one step, hidden or not (a rename, unlike CREATE_ALWAYS, is not
  // refused for a hidden file); the write-through flag returns only once the new name is on the
  // disk.
  if (error == 0 &&
      !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
  }
  if (error == 0) return {};
  DeleteFileW(temporary.c_str());
  return Failed(path, error);
}

WriteResult RewriteFileInPlace(const std::filesystem::path& path, std::string_view bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed(path, GetLastError());
  auto fail = [&](DWORD error) {
    CloseHandle(file);
    return Failed(path, error);
  };
  const auto size = static_cast<std::int64_t>(bytes.size());
  // Growing first makes a full disk show before any old byte is overwritten.
  LARGE_INTEGER old{};
  if (GetFileSizeEx(file, &old) && old.QuadPart < size && !SetSize(file, size)) return fail(GetLastError());
  if (!WriteAll(file, bytes, 0)) return fail(GetLastError());
  if (!SetSize(file, size)) return fail(GetLastError());
  if (!FlushFileBuffers(file)) return fail(GetLastError());
  CloseHandle(file);
  return {};
}

// Windows' read-only flag on a folder does not stop new files, and its access lists are not
// worth reading: a file of our own, gone when closed, answers for certain.
std::string FolderWriteProblem(const std::filesystem::path& folder) {
  const std::filesystem::path probe = UniqueTemporaryBeside(folder / ".lecdl-probe");
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return WindowsErrorText(GetLastError());
  CloseHandle(file);
  return {};
}


}  // namespace lecdl
