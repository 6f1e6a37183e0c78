#include "app/settings_place.h"

#include "app/hosts.h"
#include "os/file_io.h"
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

bool ProgramFolderTakesSettings() {
  const std::filesystem::path folder = DefaultSettingsPath().parent_path();
  return !folder.empty() && FolderWriteProblem(folder).empty();
}

}  // namespace lecdl
