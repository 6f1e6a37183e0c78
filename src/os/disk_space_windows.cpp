#include "os/disk_space.h"

#include <windows.h>

#include <limits>

#include "os/windows_file.h"

namespace lecdl {

std::int64_t FreeBytesAt(const std::filesystem::path& folder) {
  // The bytes free to the calling user, with disk quotas counted.
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(LongPath(folder).c_str(), &available, nullptr, nullptr)) return -1;
  constexpr auto kMost = static_cast<ULONGLONG>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(available.QuadPart > kMost ? kMost : available.QuadPart);
}

}  // namespace lecdl
