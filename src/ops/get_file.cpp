#include "ops/get_file.h"

#include <chrono>
#include <system_error>

#include "engine/target_claim.h"

namespace lecdl {

GetResult GetFile(DownloadEngine& engine, const TaskParam& param, const CancelToken* cancel,
                  const std::function<void(const EngineStat&)>& watch, int pollMs) {
  switch (ClaimOfTarget(param.target, param.source)) {
    case TargetClaim::Free:
    case TargetClaim::Ours:
      break;
    case TargetClaim::NotOurs:
      return {GetEnd::NotOurs, -1, {}};
    case TargetClaim::ControlFileUnreadable:
      return {GetEnd::ControlFileUnreadable, -1, {}};
  }
  if (!engine.AddTask(param)) return {GetEnd::BadAddress, -1, {}};
  while (!engine.WaitUntilIdle(std::chrono::milliseconds(pollMs))) {
    if (IsCancelled(cancel)) {
      engine.Stop();
      engine.WaitUntilIdle(std::chrono::milliseconds(param.stopGraceMs * 2));
      return {GetEnd::Cancelled, -1, {}};
    }
    if (watch) watch(engine.Stat());
  }
  const TaskOutcome outcome = engine.LastOutcome();
  if (outcome.state != TaskState::Finished) return {GetEnd::Failed, -1, outcome.cause};
  std::error_code error;
  const auto size = std::filesystem::file_size(param.target, error);
  return {outcome.alreadyComplete ? GetEnd::AlreadyComplete : GetEnd::Saved,
          error ? -1 : static_cast<std::int64_t>(size), {}};
}

}  // namespace lecdl
