#pragma once

// Where the programs find the video site and the maker's servers: section HOSTS of the settings
// file, each value "host" or "host:port" without a scheme (the feedback page is a full address).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The host a HOSTS value names: "host" or "host:port" as it is, and the same written as an address
// ("http://host:port", a trailing "/"); nullopt for anything else (another scheme, a path, blanks
// inside, a port that is no number from 1 to 65535).
std::optional<std::string> HostOfSetting(std::string_view value);

// The hosts of the settings; a missing or empty key keeps its default. A value that names no host
// keeps the default too, and `problems` (when given) gets a line for it (UTF-8) that shows the
// accepted form.
Hosts ReadHosts(const IniFile& settings, std::vector<std::string>* problems = nullptr);

// ini.ini beside the running executable: the portable settings place (see settings_place.h for
// the file a program actually reads).
std::filesystem::path DefaultSettingsPath();

}  // namespace lecdl
