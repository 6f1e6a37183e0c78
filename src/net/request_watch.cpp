#include "net/request_watch.h"

#include <atomic>
#include <mutex>

namespace lecdl {

namespace {

// The mutex also keeps two threads' reports from reaching the watcher at once, so each becomes
// one whole line wherever it is written.
std::mutex watchMutex;
RequestWatcher currentWatcher;
std::atomic<bool> watched{false};

}  // namespace

void WatchRequests(RequestWatcher watcher) {
  std::lock_guard lock(watchMutex);
  currentWatcher = std::move(watcher);
  watched.store(static_cast<bool>(currentWatcher));
}

bool RequestsWatched() { return watched.load(); }

void ReportRequest(const RequestEvent& event) {
  if (!RequestsWatched()) return;
  std::lock_guard lock(watchMutex);
  if (currentWatcher) currentWatcher(event);
}

}  // namespace lecdl
