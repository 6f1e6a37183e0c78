#include "ui/version_check.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/update_check.h"
#include "net/cancel_token.h"
#include "ui/fade.h"
#include "ui/update_window.h"

namespace lecdl {

namespace {

constexpr int kServeStepMs = 10;
// The cancel goes out this long before the bound, so that the request has ended (and its thread
// can be joined) by the time the bound is reached.
constexpr auto kCancelAhead = std::chrono::milliseconds(500);

// What the request's thread and the GUI thread share; the thread may outlive the wait.
struct PendingCheck {
  CancelToken cancel;
  std::mutex mutex;
  bool done = false;
  UpdateDecision decision;
};

}  // namespace

bool VersionCheck(const Hosts& hosts, const std::shared_ptr<Desktop>& desktop, const std::filesystem::path& workDir) {
  using Clock = std::chrono::steady_clock;
  const auto bound = Clock::now() + std::chrono::milliseconds(kUpdateCheckBoundMs);
  // The request runs beside the GUI thread, so that the splash stays alive while it waits.
  auto pending = std::make_shared<PendingCheck>();
  std::thread request([pending, hosts] {
    UpdateDecision decision = CheckForUpdate(hosts, &pending->cancel);
    std::lock_guard lock(pending->mutex);
    pending->decision = std::move(decision);
    pending->done = true;
  });
  auto done = [&pending] {
    std::lock_guard lock(pending->mutex);
    return pending->done;
  };
  while (!done() && Clock::now() < bound) {
    if (Clock::now() >= bound - kCancelAhead) pending->cancel.Cancel();
    ServeEventsFor(kServeStepMs);
  }
  if (!done()) {
    // Still not ended after its cancel: left to end on its own, holding only its shared state.
    pending->cancel.Cancel();
    request.detach();
    return true;
  }
  request.join();
  UpdateDecision decision;
  {
    std::lock_guard lock(pending->mutex);
    decision = std::move(pending->decision);
  }
  if (pending->cancel.Cancelled() || decision.kind == UpdateKind::None) return true;
  UpdateWindow window(std::move(decision), desktop);
  return window.Run(workDir) == UpdateOutcome::GoOn;
}

}  // namespace lecdl
