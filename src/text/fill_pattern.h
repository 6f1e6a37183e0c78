#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lecdl {

// `pattern` with its "%s" replaced by `parts` in turn, and a "%N$s" by the N-th part (for a
// language that orders them otherwise); one with no part left becomes "". Any other "%" stays.
std::string FillPattern(std::string_view pattern, const std::vector<std::string>& parts);

}  // namespace lecdl
