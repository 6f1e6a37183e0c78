#pragma once

// Hands ranges of a file to the kernel's writeback from a thread of its own, so that the receiving
// thread never waits while the disk requests are queued.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "os/random_file.h"

namespace lecdl {

class WritebackQueue {
 public:
  // `file` must stay open until the queue is destroyed.
  explicit WritebackQueue(const RandomFile& file);
  // Finishes the ranges already handed over, then ends the thread.
  ~WritebackQueue();
  WritebackQueue(const WritebackQueue&) = delete;
  WritebackQueue& operator=(const WritebackQueue&) = delete;

  // Asks for the range to be written out; returns at once.
  void Add(std::int64_t offset, std::int64_t size);

 private:
  void Run();

  const RandomFile& file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::int64_t, std::int64_t>> ranges_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace lecdl
