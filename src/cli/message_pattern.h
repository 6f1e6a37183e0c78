#pragma once

// Messages with variable parts are keyed by patterns in which each "%s" stands for one part, in
// the order the parts appear (a catalogue's translation keeps that order).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/fill_pattern.h"

namespace lecdl {

// The parts of `text` that the pattern's "%s" stand for, or nullopt when `text` does not have
// the pattern's shape. A part ends at the first place where the pattern's next fixed text follows;
// the last part takes the rest.
std::optional<std::vector<std::string>> MatchPattern(std::string_view pattern, std::string_view text);

// Tr(pattern) filled with `parts`.
std::string TrFill(const char* pattern, const std::vector<std::string>& parts);

}  // namespace lecdl
