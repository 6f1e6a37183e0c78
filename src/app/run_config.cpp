#include "app/run_config.h"

#include "app/ini_file.h"
#include "app/settings_table.h"

namespace lecdl {

RunConfig LoadRunConfig(const std::filesystem::path& settingsPath) {
  const IniFile settings = IniFile::Load(settingsPath);
  RunConfig config;
  config.settingsPath = settingsPath;
  config.settingsProblem = UnreadableSettingsMessage(settingsPath, settings);
  config.hosts = ReadHosts(settings, &config.hostProblems);
  config.episodeDirectory = ReadSetting(settings, kEpisodeDirectoryKey);
  config.seriesDirectory = ReadSetting(settings, kSeriesDirectoryKey);
  config.connections = ReadConnections(settings);
  config.parallel = ReadParallel(settings);
  return config;
}

}  // namespace lecdl
