#pragma once

// Where the programs find the video site and the maker's servers: section HOSTS of the settings
// file, each value "host" or "host:port" without a scheme (the feedback page is a full address).

#include <filesystem>
#include <string>

#include "app/ini_file.h"
#include "app/settings_table.h"

namespace lecdl {

struct Hosts {
  std::string site = kSiteHostKey.fallback;      // series, address and search pages
  std::string video = kVideoHostKey.fallback;    // the video files
  std::string stats = kStatsHostKey.fallback;    // the usage counter
  std::string status = kStatusHostKey.fallback;  // the status text
  std::string update = kUpdateHostKey.fallback;  // the update source
  std::string feedback = kFeedbackKey.fallback;
};

// The hosts of the settings; a missing or empty key keeps its default.
Hosts ReadHosts(const IniFile& settings);

// ini.ini beside the running executable: the portable settings place (see settings_place.h for
// the file a program actually reads).
std::filesystem::path DefaultSettingsPath();

}  // namespace lecdl
