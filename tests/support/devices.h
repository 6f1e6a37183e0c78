#pragma once

// Devices a test may lean on, where the machine has them.

#include <sys/stat.h>

namespace lecdl {

// True when `path` is a character device (such as /dev/full); a container may lack it, and a
// link to a missing one would make a plain file there.
inline bool IsCharacterDevice(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

}  // namespace lecdl
