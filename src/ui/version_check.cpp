#include "ui/version_check.h"

#include <chrono>
#include <future>

#include "app/update_check.h"
#include "ui/fade.h"
#include "ui/update_window.h"

namespace lecdl {

namespace {

constexpr int kServeStepMs = 10;

}  // namespace

bool VersionCheck(const Hosts& hosts, const std::shared_ptr<Desktop>& desktop, const std::filesystem::path& workDir) {
  // The request runs beside the GUI thread, so a slow update host does not freeze the splash;
  // it is bounded by the fetch's own time-outs.
  std::future<UpdateDecision> pending = std::async(std::launch::async, [hosts] { return CheckForUpdate(hosts); });
  while (pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) ServeEventsFor(kServeStepMs);
  UpdateDecision decision = pending.get();
  if (decision.kind == UpdateKind::None) return true;
  UpdateWindow window(std::move(decision), desktop);
  return window.Run(workDir) == UpdateOutcome::GoOn;
}

}  // namespace lecdl
