#include "engine/checkpoint_writer.h"

#include <utility>

namespace lecdl {

CheckpointWriter::CheckpointWriter(TargetFile& file, std::filesystem::path partPath)
    : file_(file), partPath_(std::move(partPath)) {}

CheckpointWriter::~CheckpointWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CheckpointWriter::Post(PartRecord record) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_ = std::move(record);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
}

void CheckpointWriter::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void CheckpointWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || waiting_; });
    if (!waiting_) return;  // stopping, nothing left
    PartRecord record = std::move(*waiting_);
    waiting_.reset();
    writing_ = true;
    lock.unlock();
    // The record was taken after its bytes were written: once flushed, they are all on the disk.
    if (file_.Sync()) (void)WritePartRecord(partPath_, record);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace lecdl
