#include "os/file_attribute.h"

namespace lecdl {

std::string ReadFileAttribute(const std::filesystem::path&, const char*) { return {}; }

bool WriteFileAttribute(const std::filesystem::path&, const char*, const std::string&) { return false; }

}  // namespace lecdl
