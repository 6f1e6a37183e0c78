#include "ops/get_file.h"

#include <chrono>

#include "engine/target_claim.h"
#include "ops/safe_name.h"
#include "os/file_io.h"
#include "text/encoding.h"

namespace lecdl {

std::string FileNameOfAddress(std::string_view address) {
  const size_t scheme = address.find("://");
  std::string_view rest = address.substr(scheme == std::string_view::npos ? 0 : scheme + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t slash = rest.find('/');
  // The host alone names no file.
  const std::string_view segment = slash == std::string_view::npos ? std::string_view() : rest.substr(rest.rfind('/') + 1);
  const std::string name = SafeName(UrlDecodeUtf8(segment));
  // "_" for "..", "%2F" or an empty segment names nothing the user could recognise.
  if (name.find_first_not_of("_. ") == std::string::npos) return kAddressNameFallback;
  return name;
}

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
  return {outcome.alreadyComplete ? GetEnd::AlreadyComplete : GetEnd::Saved, FileSize(param.target), {}};
}

}  // namespace lecdl
