#include "os/file_io.h"


#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "os/path_text.h"

namespace lecdl {

namespace {

WriteResult Failed(const std::filesystem::path& path, int error) {
  return {path.string() + ": " + std::strerror(error)};
}

}  // namespace

WriteResult MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int error = errno;
  // A file system without the flag: a second name, which cannot replace either, then the old one
  // removed.
  if (error != EINVAL && error != ENOSYS) return Failed(to, error);
  if (::link(from.c_str(), to.c_str()) != 0) return Failed(to, errno);
  if (::unlink(from.c_str()) != 0) return Failed(from, errno);
  return {};
}

NameHolds WhatIsAt(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? NameHolds::Nothing : NameHolds::Other;
  }
  if (S_ISREG(info.st_mode)) return NameHolds::PlainFile;
  return S_ISDIR(info.st_mode) ? NameHolds::PlainFolder : NameHolds::Other;
}

ReadResult ReadPlainFile(const std::filesystem::path& path, size_t limit) {
  // Looked at before opening, as opening a device can itself do something.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return {errno == ENOENT ? ReadResult::End::Missing : ReadResult::End::Failed, {}};
  }
  if (!S_ISREG(info.st_mode)) return {ReadResult::End::NotPlain, {}};
  // And again on what was opened, in case the name was changed in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {errno == ELOOP ? ReadResult::End::NotPlain : ReadResult::End::Failed, {}};
  ReadResult result{ReadResult::End::Read, {}};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) result.end = ReadResult::End::NotPlain;
  char buffer[65536];
  while (result.end == ReadResult::End::Read) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || result.bytes.size() + static_cast<size_t>(n) > limit) {
      result.end = ReadResult::End::Failed;
    } else {
      result.bytes.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (result.end != ReadResult::End::Read) result.bytes.clear();
  return result;
}

WriteResult WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, FileShown) {
  std::filesystem::path temporary = UniqueTemporaryBeside(path);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // A name already taken (however unlikely) is not the write's failure: another name is.
  for (int again = 0; fd < 0 && errno == EEXIST && again < kTemporaryNameTries; ++again) {
    temporary = UniqueTemporaryBeside(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  if (fd < 0) return Failed(path, errno);
  int error = 0;
  for (size_t written = 0; written < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) written += static_cast<size_t>(n);
    if (n == 0) error = EIO;
    if (n < 0 && errno != EINTR) error = errno;
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return {};
  ::unlink(temporary.c_str());
  return Failed(path, error);
}

WriteResult RewriteFileInPlace(const std::filesystem::path& path, std::string_view bytes) {
  // 0666 before the umask, as any new file gets; an existing file keeps its own mode.
  // Non-blocking only so that a pipe without a reader fails instead of hanging.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return Failed(path, errno);
  auto fail = [&](int error) {
    ::close(fd);
    return Failed(path, error);
  };
  const auto size = static_cast<off_t>(bytes.size());
  // Reserve the space first where the file system can, so a full disk fails before the old
  // content is touched. Files that cannot reserve (devices, some file systems) just go on.
  if (size > 0) {
    const int reserved = ::posix_fallocate(fd, 0, size);
    if (reserved == ENOSPC || reserved == EFBIG || reserved == EDQUOT) return fail(reserved);
  }
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    written += static_cast<size_t>(n);
  }
  // Cut what the old content had beyond the new; not possible (nor needed) on a device.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, size) != 0) return fail(errno);
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return fail(errno);
  if (::close(fd) != 0 && errno != EINTR) return Failed(path, errno);
  return {};
}

std::string FolderWriteProblem(const std::filesystem::path& folder) {
  if (::access(folder.c_str(), W_OK | X_OK) == 0) return {};
  return std::strerror(errno);
}

std::int64_t FileSize(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

FolderMade MakeFolder(const std::filesystem::path& path, std::string& cause) {
  if (::mkdir(path.c_str(), 0777) == 0) return FolderMade::Made;
  if (errno == EEXIST) return FolderMade::Exists;
  cause = std::strerror(errno);
  return FolderMade::Failed;
}

bool MakeFolders(const std::filesystem::path& path, std::string& cause) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (!error && IsFolder(path)) return true;
  cause = error ? error.message() : std::strerror(ENOTDIR);
  return false;
}

bool RemoveFile(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

void RemoveLeftTemporaries(const std::filesystem::path& file) {
  const std::string fileName = PathUtf8(file.filename());
  std::error_code error;
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!IsTemporaryNameOf(PathUtf8(it->path().filename()), fileName)) continue;
    std::error_code ignored;
    // A link or folder of that look is not ours to remove.
    if (it->symlink_status(ignored).type() == std::filesystem::file_type::regular) RemoveFile(it->path());
  }
}

}  // namespace lecdl
