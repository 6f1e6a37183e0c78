#pragma once

// Windows paths of any length. The wide file calls refuse a path of MAX_PATH characters or more
// (a folder to be made: MAX_PATH - 12) unless it is written in the "\\?\" form, which the system
// takes as it stands: "/" is no separator there, "." and ".." are names, and trailing dots and
// spaces are kept. Written over UTF-16 strings, so that it is built and tested on every system.

#include <cstddef>
#include <string>
#include <string_view>

namespace lecdl {

// From this length on a path is given in the "\\?\" form. Shorter ones go as they are, so that
// they keep every rule Windows has for them (device names such as NUL among them). The bound is
// the smallest of the system's limits (CreateDirectoryW's), not MAX_PATH, so that a folder of 250
// characters can be made too.
inline constexpr std::size_t kLongPathFrom = 248;

// The "\\?\" form of a full path ("C:\..." becomes "\\?\C:\...", "\\server\share\..." becomes
// "\\?\UNC\server\share\..."), read as Windows reads the path without it: either slash
// separates, repeated separators count once, "." is dropped and ".." steps up (never above the
// drive or the share), a name ending in one dot loses it and the last name loses its trailing
// dots and spaces. A path shorter than kLongPathFrom, one already in the "\\?\" or "\\.\" form,
// and one that is not full (relative, "C:name", "\name") are returned as they are.
std::u16string LongPathForm(std::u16string_view path);

}  // namespace lecdl
