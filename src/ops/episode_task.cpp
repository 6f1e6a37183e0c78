#include "ops/episode_task.h"

#include <algorithm>
#include <chrono>

#include "ops/progress_text.h"

namespace lecdl {

namespace {

// A task counts as started once it holds more than this many bytes.
constexpr std::int64_t kStartedBytes = 1000;
// A poll period is waited in slices so that a task that ends is seen at once.
constexpr int kSliceMs = 100;

enum class WaitEnd { PeriodOver, TaskEnded, Cancelled };

WaitEnd WaitOnePoll(FormPort& form, DownloadEngine& engine, int pollMs) {
  for (int waited = 0; waited < pollMs;) {
    if (!engine.IsActive()) return WaitEnd::TaskEnded;
    const int slice = std::min(kSliceMs, pollMs - waited);
    if (!form.Wait(slice)) return WaitEnd::Cancelled;
    waited += slice;
  }
  return WaitEnd::PeriodOver;
}

}  // namespace

EpisodeEnd RunEpisodeTask(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings,
                          const TaskParam& param, const std::function<void(const std::string&)>& onProgress) {
  if (!engine.AddTask(param)) return {EpisodeResult::Failed, {CauseCode::NotUsableVideoAddress, {param.source}}};
  for (;;) {
    const WaitEnd end = WaitOnePoll(form, engine, settings.pollMs);
    if (end == WaitEnd::Cancelled) {
      engine.Stop();
      engine.WaitUntilIdle(std::chrono::milliseconds(param.stopGraceMs * 2));
      return {EpisodeResult::Cancelled, CauseCode::Cancelled};
    }
    if (end == WaitEnd::TaskEnded) break;
    if (engine.ReceivedBytes() <= kStartedBytes) continue;
    const std::string text = ProgressText(engine.ReceivedBytes(), engine.TotalBytes());
    if (!text.empty()) onProgress(text);
  }
  const TaskOutcome outcome = engine.LastOutcome();
  if (outcome.state != TaskState::Finished) {
    return {EpisodeResult::Failed, outcome.cause ? outcome.cause : Cause(CauseCode::DownloadFailed)};
  }
  return {outcome.alreadyComplete ? EpisodeResult::AlreadyComplete : EpisodeResult::Complete, {}};
}

}  // namespace lecdl
