#include "engine/writeback_queue.h"

namespace lecdl {

WritebackQueue::WritebackQueue(const RandomFile& file) : file_(file), thread_([this] { Run(); }) {}

WritebackQueue::~WritebackQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void WritebackQueue::Add(std::int64_t offset, std::int64_t size) {
  if (size <= 0) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ranges_.emplace_back(offset, size);
  }
  wake_.notify_one();
}

void WritebackQueue::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !ranges_.empty(); });
    if (ranges_.empty()) return;  // stopping, nothing left
    const auto [offset, size] = ranges_.front();
    ranges_.pop_front();
    lock.unlock();
    file_.StartWriteOut(offset, size);
    lock.lock();
  }
}

}  // namespace lecdl
