#pragma once

// How many connections one download may use: section DOWNLOAD, key connections of the settings.
// One by default, to be gentle with the site; more splits a large file across connections.

#include <optional>
#include <string_view>

#include "app/ini_file.h"

namespace lecdl {

inline constexpr int kDefaultConnections = 1;
inline constexpr int kMaxConnections = 16;

// A count of connections from text: a whole number from 1 to kMaxConnections; none otherwise.
std::optional<int> ParseConnections(std::string_view text);

// The setting; kDefaultConnections when it is missing or not a usable count.
int ReadConnections(const IniFile& settings);

}  // namespace lecdl
