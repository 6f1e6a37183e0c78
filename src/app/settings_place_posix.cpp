#include "app/settings_place.h"

#include <cstdlib>

namespace lecdl {

std::filesystem::path UserSettingsPath() {
  const auto absolute = [](const char* value) { return value != nullptr && value[0] == '/'; };
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (absolute(configHome)) return std::filesystem::path(configHome) / "lecdl" / "ini.ini";
  const char* home = std::getenv("HOME");
  if (absolute(home)) return std::filesystem::path(home) / ".config" / "lecdl" / "ini.ini";
  return {};
}

std::filesystem::path UserDataFolder() {
  const auto absolute = [](const char* value) { return value != nullptr && value[0] == '/'; };
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (absolute(dataHome)) return std::filesystem::path(dataHome) / "lecdl";
  const char* home = std::getenv("HOME");
  if (absolute(home)) return std::filesystem::path(home) / ".local" / "share" / "lecdl";
  return {};
}

const char* UserSettingsPlace() { return "~/.config/lecdl/ini.ini"; }

const char* UserSettingsVariable() { return "HOME"; }

}  // namespace lecdl
