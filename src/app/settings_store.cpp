#include "app/settings_store.h"

#include <system_error>

#include "app/ini_file.h"
#include "app/settings_place.h"
#include "os/path_text.h"

namespace lecdl {

WriteResult StoreSetting(const std::filesystem::path& settingsPath, const SettingKey& key, const std::string& text) {
  if (!settingsPath.empty() && settingsPath == UserSettingsPath()) {
    std::error_code error;
    std::filesystem::create_directories(settingsPath.parent_path(), error);
    if (error) return {PathUtf8(settingsPath.parent_path()) + ": " + error.message()};
  }
  std::string cause;
  std::optional<IniFile> ini = IniFile::LoadForUpdate(settingsPath, cause);
  if (!ini) return {cause};
  if (!ini->SetValue(key.section, key.key, text)) return {"a line break in the value"};
  return ini->Save(settingsPath);
}

}  // namespace lecdl
