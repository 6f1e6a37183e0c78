#include "app/hosts.h"
#include "os/program_place.h"

#include <system_error>

namespace lecdl {

Hosts ReadHosts(const IniFile& settings) {
  Hosts hosts;
  const std::pair<const SettingKey&, std::string*> keys[] = {
      {kSiteHostKey, &hosts.site},     {kVideoHostKey, &hosts.video},   {kStatsHostKey, &hosts.stats},
      {kStatusHostKey, &hosts.status}, {kUpdateHostKey, &hosts.update}, {kFeedbackKey, &hosts.feedback},
  };
  for (const auto& [key, target] : keys) {
    // Values keep their trailing blanks (a folder may end in one); a host name never does.
    std::string value = ReadSetting(settings, key);
    value.erase(value.find_last_not_of(" \t") + 1);
    if (!value.empty()) *target = value;
  }
  return hosts;
}

std::filesystem::path DefaultSettingsPath() {
  const std::filesystem::path folder = ProgramFolder();
  if (folder.empty()) return "ini.ini";
  return folder / "ini.ini";
}

}  // namespace lecdl
