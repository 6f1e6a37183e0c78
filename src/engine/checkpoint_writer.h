#pragma once

// Flushes a download's file and writes its control file from a thread of its own, so that a slow
// disk (a flush can take seconds) never holds up the connections: the receiving thread only
// hands over what the file holds.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/control_file.h"
#include "engine/target_file.h"

namespace lecdl {

class CheckpointWriter {
 public:
  // `file` must stay open while records are being written: Drain before closing or reopening it.
  CheckpointWriter(TargetFile& file, std::filesystem::path partPath);
  // Writes what was handed over, then ends the thread.
  ~CheckpointWriter();
  CheckpointWriter(const CheckpointWriter&) = delete;
  CheckpointWriter& operator=(const CheckpointWriter&) = delete;

  // Hands over the record of what the file held when it was taken: the file is flushed, then the
  // record written, so it never counts a byte that is not on the disk. A record still waiting is
  // replaced by this newer one. Returns at once.
  void Post(PartRecord record);
  // Returns once every record handed over is written (or given up, when the flush failed): after
  // it nothing more is written until the next Post.
  void Drain();

 private:
  void Run();

  TargetFile& file_;
  const std::filesystem::path partPath_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<PartRecord> waiting_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;  // started by the first Post
};

}  // namespace lecdl
