#include "os/process_lock.h"

#include "os/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lecdl {

ProcessLock::~ProcessLock() { Close(); }

bool ProcessLock::OpenFile(const std::filesystem::path& file, bool& created, std::string& cause) {
  Close();
  // A link at the name is not followed: the file locked is the one written, never one elsewhere.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  created = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    cause = errno == ELOOP ? kNotPlainFile : std::strerror(errno);
    return false;
  }
  // A pipe or device at the name is no file of ours to lock.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    cause = kNotPlainFile;
    return false;
  }
  handle_ = fd;
  return true;
}

bool ProcessLock::OpenFolder(const std::filesystem::path& folder, std::string&) {
  Close();
  // A folder that cannot be opened (no read permission) cannot be flocked either: TryLock then
  // says Unavailable, as on a file system without locks.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) handle_ = fd;
  return true;
}

ProcessLock::Try ProcessLock::TryLock() {
  if (::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) == 0) return Try::Taken;
  return errno == EWOULDBLOCK || errno == EINTR ? Try::Busy : Try::Unavailable;
}

bool ProcessLock::IsAt(const std::filesystem::path& path) const {
  struct stat held {}, named {};
  return handle_ != kClosed && ::fstat(static_cast<int>(handle_), &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

void ProcessLock::Close() {
  if (handle_ != kClosed) ::close(static_cast<int>(handle_));
  handle_ = kClosed;
}

}  // namespace lecdl
