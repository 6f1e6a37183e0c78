#pragma once

// The pieces of one download, fetched on the engine's multi handle: one loop for one connection
// and for several, one checkpoint and finish path, one stall detector, one retry policy.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/control_file.h"
#include "engine/job_context.h"
#include "engine/task_param.h"

namespace lecdl {

// Where a download begins.
struct PieceStart {
  // Several connections, each with a range of its own: the stretches still missing of a resource
  // of `total` bytes that the server said it serves in ranges.
  bool ranged = false;
  std::vector<ByteSpan> missing;
  // One connection: the resource's size as recorded (-1: unknown) and the byte to resume from.
  std::int64_t total = -1;
  std::int64_t resumeFrom = 0;
  // The version of the resource the bytes on disk are of (control_file.h); "" when unknown.
  std::string validator{};
};

TaskOutcome FetchPieces(const TaskParam& param, const std::string& url, const PieceStart& start,
                        JobContext& context);

}  // namespace lecdl
