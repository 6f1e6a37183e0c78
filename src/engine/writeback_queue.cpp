#include "engine/writeback_queue.h"

#include <fcntl.h>

namespace lecdl {

WritebackQueue::WritebackQueue(int fd) : fd_(fd), thread_([this] { Run(); }) {}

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
    // Only starts the writes; a later flush finds little left to wait for. Failure is harmless.
    (void)::sync_file_range(fd_, offset, size, SYNC_FILE_RANGE_WRITE);
    lock.lock();
  }
}

}  // namespace lecdl
