#include "os/random_file.h"

#include "os/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

namespace lecdl {

namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

RandomFile::~RandomFile() { Close(); }

bool RandomFile::Open(const std::filesystem::path& path, std::string& error) {
  // A write past the file size limit must fail as a write, not end the process.
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
  Close();
  // Non-blocking only while opening: a pipe put at the name must not hang the task.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    const bool notPlain = errno == ELOOP || errno == EISDIR;
    error = notPlain ? kNotPlainFile : std::strerror(errno);
    return false;
  }
  struct stat info {};
  const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!plain || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    error = kNotPlainFile;
    return false;
  }
  handle_ = fd;
  return true;
}

bool RandomFile::Resize(std::int64_t size) {
  if (!IsOpen() || size < 0) return false;
  struct stat before {};
  if (::fstat(Fd(handle_), &before) != 0) return false;
  if (::ftruncate(Fd(handle_), size) != 0) return false;
  // Reserving the blocks only spares fragmentation and a late "disk full", so a file system that
  // cannot do it is no failure. A volume without room is: what the attempt took (ext4 keeps the
  // blocks of a reservation that failed half-way) is given back with the length.
  if (size > 0 && ::fallocate(Fd(handle_), 0, 0, size) != 0 && (errno == ENOSPC || errno == EDQUOT)) {
    (void)::ftruncate(Fd(handle_), before.st_size);
    return false;
  }
  return true;
}

bool RandomFile::WriteAt(std::int64_t offset, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::pwrite(Fd(handle_), data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

void RandomFile::MarkSparse() {}

bool RandomFile::Sync() { return IsOpen() && ::fdatasync(Fd(handle_)) == 0; }

bool RandomFile::IsAt(const std::filesystem::path& path) const {
  struct stat open {}, named {};
  if (!IsOpen() || ::fstat(Fd(handle_), &open) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void RandomFile::StartWriteOut(std::int64_t offset, std::int64_t size) const {
  // Only starts the writes; a later flush finds little left to wait for. Failure is harmless.
  if (IsOpen()) (void)::sync_file_range(Fd(handle_), offset, size, SYNC_FILE_RANGE_WRITE);
}

bool RandomFile::CanStartWriteOut() { return true; }

void RandomFile::Close() {
  if (IsOpen()) ::close(Fd(handle_));
  handle_ = kClosed;
}

}  // namespace lecdl
