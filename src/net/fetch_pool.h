#pragma once

// A few threads that fetch for one caller. Each fetches through a session of its own, so its
// connection stays open from one job to the next.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/fetch_session.h"

namespace lecdl {

class FetchPool {
 public:
  using Job = std::function<void(FetchSession& session)>;

  // At least one worker; `cancel`, when given, ends their fetches as the destructor does.
  explicit FetchPool(int workers, const CancelToken* cancel = nullptr);
  // Drops the jobs not yet started, ends the running fetches at once and waits for the threads.
  ~FetchPool();
  FetchPool(const FetchPool&) = delete;
  FetchPool& operator=(const FetchPool&) = delete;

  // Jobs start in the order they were posted, each on the first thread that is free.
  void Post(Job job);

 private:
  void Work(FetchSession& session);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool closing_ = false;
  std::vector<std::unique_ptr<FetchSession>> sessions_;
  std::vector<std::thread> threads_;
};

}  // namespace lecdl
