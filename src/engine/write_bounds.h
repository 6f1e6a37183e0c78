#pragma once

// How a download keeps its file and control file current, shared by one and several connections.

#include <chrono>
#include <cstdint>

namespace lecdl {

// A crash loses at most this much transfer time: the bytes since the last flush are not counted
// as done. Counted in time, not bytes, because time is what a crash costs the user, and a
// checkpoint waits for the disk, which stalls the transfer meanwhile: keep them few, and have
// the kernel write each finished stretch early so that a checkpoint finds little left to flush.
inline constexpr auto kCheckpointInterval = std::chrono::seconds(2);
inline constexpr std::int64_t kWritebackBytes = 8 * 1024 * 1024;

}  // namespace lecdl
