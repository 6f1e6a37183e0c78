#include "app/settings_place.h"

#include <cstdlib>
#include <system_error>

#include "app/hosts.h"

namespace lecdl {

std::filesystem::path UserSettingsPath() {
  const auto absolute = [](const char* value) { return value != nullptr && value[0] == '/'; };
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (absolute(configHome)) return std::filesystem::path(configHome) / "lecdl" / "ini.ini";
  const char* home = std::getenv("HOME");
  if (absolute(home)) return std::filesystem::path(home) / ".config" / "lecdl" / "ini.ini";
  return {};
}

std::filesystem::path PortableOrUserSettings(const std::filesystem::path& portable, const std::filesystem::path& user) {
  std::error_code error;
  // A dangling symlink beside the program still says the user wants the portable place.
  if (user.empty() || std::filesystem::exists(std::filesystem::symlink_status(portable, error))) return portable;
  return user;
}

std::optional<std::filesystem::path> ChooseSettingsPath(const std::optional<std::string>& config,
                                                        std::string& error) {
  if (config) {
    std::error_code missing;
    if (config->empty() || !std::filesystem::exists(*config, missing)) {
      error = config->empty() ? std::string("--config: an empty name names no file")
                              : "--config: no such file: " + *config;
      return std::nullopt;
    }
    return std::filesystem::path(*config);
  }
  return PortableOrUserSettings(DefaultSettingsPath(), UserSettingsPath());
}

}  // namespace lecdl
