#include "ops/episode_task.h"

#include <algorithm>
#include <chrono>


namespace lecdl {

namespace {

// A poll period is waited in slices so that a task that ends is seen at once.
constexpr int kSliceMs = 100;

enum class WaitEnd { PeriodOver, TaskEnded, Cancelled };

WaitEnd WaitOnePoll(RunWaits& form, DownloadEngine& engine, int pollMs) {
  for (int waited = 0; waited < pollMs;) {
    if (!engine.IsActive()) return WaitEnd::TaskEnded;
    const int slice = std::min(kSliceMs, pollMs - waited);
    if (!form.Wait(slice)) return WaitEnd::Cancelled;
    waited += slice;
  }
  return WaitEnd::PeriodOver;
}

}  // namespace

EpisodeEnd RunEpisodeTask(RunWaits& form, DownloadEngine& engine, const DownloadSettings& settings,
                          const TaskParam& param, const ProgressWatch& onProgress) {
  if (!engine.AddTask(param)) return {EpisodeResult::Failed, {CauseCode::NotUsableVideoAddress, {param.source}}};
  for (;;) {
    const WaitEnd end = WaitOnePoll(form, engine, settings.pollMs);
    if (end == WaitEnd::Cancelled) {
      engine.Stop();
      engine.WaitUntilIdle(std::chrono::milliseconds(param.stopGraceMs * 2));
      return {EpisodeResult::Cancelled, CauseCode::Cancelled};
    }
    if (end == WaitEnd::TaskEnded) break;
    const EngineStat stat = engine.Stat();
    if (stat.active) onProgress(stat);
  }
  const TaskOutcome outcome = engine.LastOutcome();
  if (outcome.state != TaskState::Finished) {
    return {EpisodeResult::Failed, outcome.cause ? outcome.cause : Cause(CauseCode::DownloadFailed)};
  }
  return {outcome.alreadyComplete ? EpisodeResult::AlreadyComplete : EpisodeResult::Complete, {}};
}

}  // namespace lecdl
