#pragma once

// The file a download lands in: opened once, sized to the whole resource up front, written at
// explicit offsets so that several parts of it could be filled at once.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/writeback_queue.h"
#include "os/random_file.h"
#include "text/cause.h"

namespace lecdl {

class TargetFile {
 public:
  TargetFile() = default;
  ~TargetFile();
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  // Opens (creating) the file without losing what it holds. The cause in `error` on failure.
  bool Open(const std::filesystem::path& path, Cause& error);
  bool IsOpen() const { return file_.IsOpen(); }
  // Sets the size to exactly `size` bytes and reserves the blocks where the file system can.
  bool Resize(std::int64_t size);
  // Asks that the file's unwritten stretches take no room and need no zeros written (Windows:
  // a sparse file); see RandomFile::MarkSparse.
  void MarkSparse();
  bool WriteAt(std::int64_t offset, const char* data, size_t size);
  bool Sync();
  // True when `path` still names the open file: false once it was removed, renamed away or
  // replaced (writes then land in a file nobody can reach).
  bool IsAt(const std::filesystem::path& path) const;
  // Starts writing a range to the disk, from a thread of its own: returns at once.
  void StartWriteback(std::int64_t offset, std::int64_t size);
  void Close();

 private:
  RandomFile file_;
  std::unique_ptr<WritebackQueue> writeback_;  // made on the first StartWriteback, where the system can
};

}  // namespace lecdl
