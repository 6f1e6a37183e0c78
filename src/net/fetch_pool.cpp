#include "net/fetch_pool.h"

#include <algorithm>

namespace lecdl {

FetchPool::FetchPool(int workers, const CancelToken* cancel) {
  const int count = std::max(1, workers);
  for (int i = 0; i < count; ++i) sessions_.push_back(std::make_unique<FetchSession>(cancel));
  for (auto& session : sessions_) threads_.emplace_back([this, s = session.get()] { Work(*s); });
}

FetchPool::~FetchPool() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    queue_.clear();
  }
  for (auto& session : sessions_) session->Stop();
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void FetchPool::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void FetchPool::Work(FetchSession& session) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (closing_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job(session);
  }
}

}  // namespace lecdl
