#include "app/settings_place.h"

#include "os/path_text.h"
#include "os/program_place.h"

namespace lecdl {

std::filesystem::path UserSettingsPath() {
  const auto appData = EnvironmentValue("APPDATA");
  if (!appData || appData->empty()) return {};
  const std::filesystem::path folder = Utf8Path(*appData);
  if (!folder.is_absolute()) return {};
  return folder / "lecdl" / "ini.ini";
}

std::filesystem::path UserDataFolder() {
  const auto localAppData = EnvironmentValue("LOCALAPPDATA");
  if (!localAppData || localAppData->empty()) return {};
  const std::filesystem::path folder = Utf8Path(*localAppData);
  if (!folder.is_absolute()) return {};
  return folder / "lecdl";
}

const char* UserSettingsPlace() { return "%APPDATA%\\lecdl\\ini.ini"; }

const char* UserSettingsVariable() { return "APPDATA"; }

}  // namespace lecdl
