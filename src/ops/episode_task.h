#pragma once

// One video file through the download engine, watched the way the window watches it: a progress
// poll once per period until the task ends. The engine's own bounds (connect, stall, retries)
// decide how long a task may take to start; the watch only ends early on cancel.

#include <cstdint>
#include <functional>
#include <string>

#include "ops/form.h"
#include "engine/download_engine.h"
#include "engine/task_param.h"

namespace lecdl {

// The fixed values of a command run, and its clock.
struct DownloadSettings {
  TaskParam task;  // source and target are set per file
  int pollMs = 1000;
  // Episode files start with their position in the series page, zero-padded to the width of the
  // page's count ("07 第7讲.flv"), so they sort in page order.
  bool numberFiles = false;
  // A dry run: each episode's file is chosen as the run would choose it, and nothing is made,
  // recorded or fetched (the series and address pages are still read).
  bool dryRun = false;
  // Episodes saved at the same time, each on its own engine (1: one after the other).
  int parallel = 1;
};

enum class EpisodeResult { Complete, AlreadyComplete, Failed, Cancelled };

struct EpisodeEnd {
  EpisodeResult result = EpisodeResult::Failed;
  Cause cause;  // why it failed
};

// Told the engine's progress after every poll.
using ProgressWatch = std::function<void(const EngineStat& stat)>;

// Waits at most `ms` for the engine's task to end, seeing a cancel within its poll interval;
// false when cancelled. For waits that keep no window alive.
bool WaitForTaskOrCancel(const CancelToken& cancel, DownloadEngine& engine, int ms);

// Runs `param` to its end, telling `onProgress` after every progress poll. A cancelled task is
// stopped before this returns.
EpisodeEnd RunEpisodeTask(RunWaits& form, DownloadEngine& engine, const DownloadSettings& settings,
                          const TaskParam& param, const ProgressWatch& onProgress);

}  // namespace lecdl
