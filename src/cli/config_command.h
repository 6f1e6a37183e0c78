#pragma once

// `lecdl config`: the settings the programs read (the save folders the window keeps, the
// connections and episodes at once of a download, the hosts), read and stored from the command
// line, and which settings file is in use.

#include <string>

#include "cli/commands.h"

namespace lecdl {

enum class ConfigAction { Set, Get, List, Path };

// The keys `config` takes, as the settings file names them: the two save folders, the counts of
// section DOWNLOAD, the hosts of section HOSTS.
inline constexpr const char* kConfigKeys[] = {"LJ",   "LJ1",    "connections", "parallel", "site",
                                              "video", "stats", "status",      "update",   "feedback"};

// `key`: one of kConfigKeys (Set, Get); `value` (Set): a folder, stored as an absolute path; a
// count; a host ("host" or "host:port"), or for feedback a whole address.
int ConfigCommand(const CommandContext& context, ConfigAction action, const std::string& key, const std::string& value);

}  // namespace lecdl
