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
    if (!form.WaitForTask(engine, slice)) return WaitEnd::Cancelled;
    waited += slice;
  }
  return WaitEnd::PeriodOver;
}

}  // namespace

bool WaitForTaskOrCancel(const CancelToken& cancel, DownloadEngine& engine, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  for (;;) {
    if (cancel.Cancelled()) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    if (engine.WaitUntilIdle(std::min<std::chrono::milliseconds>(left, CancelToken::kPollInterval))) {
      return !cancel.Cancelled();
    }
  }
}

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
