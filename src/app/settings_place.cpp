#include "app/settings_place.h"

#include <system_error>

#include "app/hosts.h"
#include "os/path_text.h"

namespace lecdl {

std::filesystem::path PortableOrUserSettings(const std::filesystem::path& portable, const std::filesystem::path& user) {
  std::error_code error;
  // A dangling symlink beside the program still says the user wants the portable place.
  if (user.empty() || std::filesystem::exists(std::filesystem::symlink_status(portable, error))) return portable;
  return user;
}

std::optional<std::filesystem::path> ChooseSettingsPath(const std::optional<std::string>& config,
                                                        std::string& error) {
  const auto choice = ChooseSettings(config, error);
  if (!choice) return std::nullopt;
  return choice->path;
}

std::optional<SettingsChoice> ChooseSettings(const std::optional<std::string>& config, std::string& error) {
  if (config) {
    std::error_code missing;
    if (config->empty() || !std::filesystem::exists(Utf8Path(*config), missing)) {
      error = config->empty() ? std::string("--config: an empty name names no file")
                              : "--config: no such file: " + *config;
      return std::nullopt;
    }
    // A folder would read as a settings file with nothing in it: say so instead.
    std::error_code folder;
    if (std::filesystem::is_directory(Utf8Path(*config), folder)) {
      error = "--config: a folder, not a file: " + *config;
      return std::nullopt;
    }
    return SettingsChoice{Utf8Path(*config), SettingsSource::Named};
  }
  const std::filesystem::path portable = DefaultSettingsPath();
  const std::filesystem::path chosen = PortableOrUserSettings(portable, UserSettingsPath());
  return SettingsChoice{chosen, chosen == portable ? SettingsSource::Portable : SettingsSource::User};
}

}  // namespace lecdl
