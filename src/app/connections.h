#pragma once

// How many connections one download may use: section DOWNLOAD, key connections of the settings.
// One by default, to be gentle with the site; more splits a large file across connections.

#include <optional>
#include <string_view>

#include "app/ini_file.h"

namespace lecdl {

inline constexpr int kDefaultConnections = 1;
inline constexpr int kMaxConnections = 16;

// Episodes downloaded at the same time: section DOWNLOAD, key parallel. One by default.
inline constexpr int kDefaultParallel = 1;
inline constexpr int kMaxParallel = 8;
// The connections of all the episodes downloaded at once, together: parallel x connections.
inline constexpr int kMaxConnectionsInAll = 16;

// A count of connections from text: a whole number from 1 to kMaxConnections; none otherwise.
std::optional<int> ParseConnections(std::string_view text);

// The setting; kDefaultConnections when it is missing or not a usable count.
int ReadConnections(const IniFile& settings);

// Episodes at once from text: a whole number from 1 to kMaxParallel; none otherwise.
std::optional<int> ParseParallel(std::string_view text);
// The setting; kDefaultParallel when it is missing or not a usable count.
int ReadParallel(const IniFile& settings);

}  // namespace lecdl
