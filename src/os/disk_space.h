#pragma once

// How much room the volume holding a path has left for this user.

#include <cstdint>
#include <filesystem>

namespace lecdl {

// Bytes that a file in `folder` may still grow by (quotas and reserved blocks counted as the
// system counts them); -1 when the system cannot say.
std::int64_t FreeBytesAt(const std::filesystem::path& folder);

}  // namespace lecdl
