#pragma once

// A download over several connections at once: the missing bytes are shared out in pieces, each
// fetched with its own range request on the engine's multi handle and written in place into the
// file sized up front; a connection that finishes early takes half of the largest piece left.
// The control file records every missing stretch, so each piece resumes after an interruption.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/control_file.h"
#include "engine/download_job.h"
#include "engine/task_param.h"

namespace lecdl {

// Pieces smaller than this are not worth a connection of their own at the start.
inline constexpr std::int64_t kMinPieceBytes = 4 * 1024 * 1024;
// A piece that is left behind is halved down to this, so that the end of a download does not
// wait on one slow connection.
inline constexpr std::int64_t kMinCutBytes = 1024 * 1024;

enum class SegmentedEnd {
  Done,          // `outcome` says how the task ended
  OneConnection  // the server does not serve ranges as it should: fetch with one connection
};

struct SegmentedResult {
  SegmentedEnd end = SegmentedEnd::Done;
  TaskOutcome outcome;
};

// Fetches `missing` (stretches of a resource of `total` bytes, which the server said it serves in
// ranges) into param.target over up to param.connections connections.
SegmentedResult RunSegmentedJob(const TaskParam& param, const std::string& url, std::int64_t total,
                                const std::vector<ByteSpan>& missing, JobContext& context);

}  // namespace lecdl
