#include "os/file_io.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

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

// Renames `from` over `to`. A file held open without delete sharing cannot be replaced until it is
// closed, and scanners, indexers and sync clients hold files for moments: the rename is tried
// again for about a second before its failure counts.
bool ReplaceWithRetries(const std::filesystem::path& from, const std::filesystem::path& to) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  auto pause = std::chrono::milliseconds(20);
  for (;;) {
    if (MoveFileExW(LongPath(from).c_str(), LongPath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = GetLastError();
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!held || std::chrono::steady_clock::now() + pause > giveUp) {
      SetLastError(error);
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(200));
  }
}

}  // namespace

WriteResult MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when a file has the name; a name differing in
  // letter case only is the file itself, renamed.
  if (MoveFileExW(LongPath(from).c_str(), LongPath(to).c_str(), MOVEFILE_WRITE_THROUGH)) return {};
  return Failed(to, GetLastError());
}

NameHolds WhatIsAt(const std::filesystem::path& path) {
  // The attributes of the name itself: a link or junction shows as a reparse point.
  const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? NameHolds::Nothing : NameHolds::Other;
  }
  if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) return NameHolds::Other;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameHolds::PlainFolder : NameHolds::PlainFile;
}

ReadResult ReadPlainFile(const std::filesystem::path& path, size_t limit) {
  const HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    return CreateFileW(LongPath(temporary).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                       CREATE_NEW, attributes, nullptr);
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
  if (error == 0 && !ReplaceWithRetries(temporary, path)) error = GetLastError();
  if (error == 0) return {};
  DeleteFileW(LongPath(temporary).c_str());
  return Failed(path, error);
}

WriteResult RewriteFileInPlace(const std::filesystem::path& path, std::string_view bytes) {
  const HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  const HANDLE file = CreateFileW(LongPath(probe).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return WindowsErrorText(GetLastError());
  CloseHandle(file);
  return {};
}

std::int64_t FileSize(const std::filesystem::path& path) {
  // Opened (a link followed) rather than looked up, so that the size is that of the file itself.
  const HANDLE file = CreateFileW(LongPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool read = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!read || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return -1;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
}

bool IsFolder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FolderMade MakeFolder(const std::filesystem::path& path, std::string& cause) {
  if (CreateDirectoryW(LongPath(path).c_str(), nullptr)) return FolderMade::Made;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return FolderMade::Exists;
  cause = WindowsErrorText(error);
  return FolderMade::Failed;
}

bool MakeFolders(const std::filesystem::path& path, std::string& cause) {
  if (IsFolder(path)) return true;
  const std::filesystem::path parent = path.parent_path();
  // The root of a drive or share is there or not; nothing above it is made.
  if (path.has_relative_path() && !parent.empty() && parent != path && !MakeFolders(parent, cause)) return false;
  if (MakeFolder(path, cause) == FolderMade::Failed) return false;
  if (IsFolder(path)) return true;
  cause = WindowsErrorText(ERROR_DIRECTORY);
  return false;
}

bool RemoveFile(const std::filesystem::path& path) {
  if (DeleteFileW(LongPath(path).c_str())) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

void RemoveLeftTemporaries(const std::filesystem::path& file) {
  const std::string fileName = PathUtf8(file.filename());
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(LongPath(folder / L"*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::filesystem::path name(found.cFileName);
    // A link or folder of that look is not ours to remove.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        IsTemporaryNameOf(PathUtf8(name), fileName)) {
      RemoveFile(folder / name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace lecdl
