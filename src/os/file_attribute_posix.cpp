#include "os/file_attribute.h"

#include <sys/xattr.h>

namespace lecdl {

// A link's own attributes, never its target's: a mark is not read from, nor written to, a file
// elsewhere.

std::string ReadFileAttribute(const std::filesystem::path& file, const char* name) {
  char buffer[8192];
  const ssize_t n = ::lgetxattr(file.c_str(), name, buffer, sizeof buffer);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

bool WriteFileAttribute(const std::filesystem::path& file, const char* name, const std::string& value) {
  return ::lsetxattr(file.c_str(), name, value.data(), value.size(), 0) == 0;
}

}  // namespace lecdl
