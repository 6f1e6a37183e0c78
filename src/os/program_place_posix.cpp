#include "os/program_place.h"

#include <unistd.h>

#include <cstdlib>

namespace lecdl {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path();
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

bool SystemLanguageIsChinese() { return false; }

}  // namespace lecdl
