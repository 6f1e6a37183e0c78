#pragma once

// `lecdl config`: the save folders the window keeps in the settings file, read and stored from
// the command line, and which settings file is in use.

#include <string>

#include "cli/commands.h"

namespace lecdl {

enum class ConfigAction { Set, Get, List, Path };

// The keys `config` takes, as the settings file names them.
inline constexpr const char* kConfigKeys[] = {"LJ", "LJ1"};

// `key`: LJ or LJ1 (Set, Get); `value`: the folder (Set), stored as an absolute path.
int ConfigCommand(const CommandContext& context, ConfigAction action, const std::string& key, const std::string& value);

}  // namespace lecdl
