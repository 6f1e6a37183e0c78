#include "os/disk_space.h"

#include <sys/statvfs.h>

#include <limits>

namespace lecdl {

std::int64_t FreeBytesAt(const std::filesystem::path& folder) {
  struct statvfs volume {};
  if (::statvfs(folder.c_str(), &volume) != 0) return -1;
  // f_bavail: the blocks an unprivileged writer may use (root's reserve left out).
  const auto blocks = static_cast<unsigned long long>(volume.f_bavail);
  const auto size = static_cast<unsigned long long>(volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize);
  constexpr auto kMost = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
  if (size != 0 && blocks > kMost / size) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(blocks * size);
}

}  // namespace lecdl
