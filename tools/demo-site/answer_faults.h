// Video answers that lie about themselves as a whole: a size no disk holds, a size that is no
// number, no body at all, a redirect to nowhere, a compressed body. Each replaces the answer the
// file would get.
#pragma once

#include <cstdint>

#include "faults.h"

namespace httplib {
struct Response;
}

namespace demo {

// True when `fault` is one of these kinds and `res` now holds its answer. `seed` and `size` are
// the file's, for the bytes that are sent.
bool SetAnswerFault(httplib::Response& res, const FaultSpec& fault, std::uint64_t seed, std::int64_t size);

}  // namespace demo
