#pragma once

// What one run of either program takes from its settings file, read once at its start: the
// hosts, the two saved folders and the connections per download. Both faces build their runs
// from this, so a setting means the same in the window and on the command line.

#include <filesystem>
#include <string>
#include <vector>

#include "app/connections.h"
#include "app/hosts.h"

namespace lecdl {

struct RunConfig {
  std::filesystem::path settingsPath;
  Hosts hosts;
  std::string episodeDirectory;  // path text (GBK): the saved LJ
  std::string seriesDirectory;   // path text (GBK): the saved LJ1
  int connections = kDefaultConnections;
  int parallel = kDefaultParallel;  // the command line's only
  // UTF-8: a file in an encoding that is not read (its settings take their defaults), and hosts
  // that are no hosts (the defaults stand in for them).
  std::string settingsProblem;
  std::vector<std::string> hostProblems;
};

RunConfig LoadRunConfig(const std::filesystem::path& settingsPath);

}  // namespace lecdl
