#pragma once

// Names that come from the site's pages (course and episode titles) made safe before they touch
// the disk, and the paths built from them. Texts are GBK; paths are native (UTF-8 on Linux).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lecdl {

// Longest name SafeName gives, in bytes of the file system's encoding; leaves room for a
// numbered suffix and the extension within the usual 255-byte limit.
inline constexpr size_t kMaxNameBytes = 200;

// One path component: separators, control characters, the characters Windows forbids and bytes
// that start no GBK character become "_", as does every run of two or more dots; trailing dots and spaces go; a name that
// Windows reserves (CON, NUL, COM1, ...) gets a "_" in front; the result is cut to
// kMaxNameBytes (whole characters) and is never empty. A name that is already safe is unchanged.
std::string SafeName(std::string_view gbkTitle);

// Whether Windows takes `name` (UTF-8, or GBK's ASCII part) for a device whatever its extension:
// CON, NUL, COM1, "nul.flv", ... in any letter case.
bool IsReservedDeviceName(std::string_view name);

// Whether `name` (UTF-8) is a file name that every system this runs on holds as itself, in the
// folder and nowhere else: not empty, not "." or "..", no control character, separator or other
// character Windows forbids, no trailing dot or space (Windows drops them, so the name would be
// another file's), no device name. Every name SafeName gives passes.
bool IsNameEverySystemHolds(std::string_view name);

// Safe names for the rows of a list, in row order: a name taken by an earlier row (letter case
// ignored) gets " (2)", " (3)", ... so that no two rows share a file.
std::vector<std::string> DistinctSafeNames(const std::vector<std::string>& gbkTitles);

// The name of the n-th file that wants `name`: `name` itself for the first, else "name (n)"; any
// extension goes after it.
std::string CopyNumbered(const std::string& name, int n);

// A safe name with a position in front, zero-padded to the width of `count` so that the names
// sort in position order ("07 第7讲" of 12); still within kMaxNameBytes.
std::string NumberedName(int position, int count, const std::string& gbkSafeName);

}  // namespace lecdl
