#pragma once

// One task from start to end on the worker thread: the already-complete check, where to start
// (the control file, or what the server says of the resource), then the bytes still missing,
// fetched as pieces on the engine's multi handle with their retry pauses, checkpoints and the
// final flush.
//
// A download is a list of pieces. Over several connections each piece is a range of its own,
// written in place into the file sized up front, and a connection that finishes early takes half
// of the largest piece left. Over one connection there is one open-ended piece, which also takes
// a whole body in place of a range; a server that does not serve ranges as asked turns the list
// into that one piece.

#include <string>

#include "engine/job_context.h"
#include "engine/task_param.h"

namespace lecdl {

// `url` is the address as the connection uses it.
TaskOutcome RunDownloadJob(const TaskParam& param, const std::string& url, JobContext& context);

}  // namespace lecdl
