#pragma once

// A file written at explicit offsets, through the system's own calls: pwrite and fdatasync on
// POSIX systems, the wide-character API with positional writes and FlushFileBuffers on Windows.

#include <cstdint>
#include <filesystem>
#include <string>

namespace lecdl {

class RandomFile {
 public:
  RandomFile() = default;
  ~RandomFile();
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;

  // Opens (creating) the file without losing what it holds. A link at `path` is never followed,
  // and anything but a plain file (a link, folder, pipe or device) is refused. The system's words
  // for the failure in `error` (the caller names the file).
  bool Open(const std::filesystem::path& path, std::string& error);
  bool IsOpen() const { return handle_ != kClosed; }
  // Sets the size to exactly `size` bytes and reserves the blocks where the file system can; false,
  // with the file as long as it was, when the volume has no room for them.
  bool Resize(std::int64_t size);
  // Windows: makes the file sparse, so that sizing it allocates nothing and a write far into it
  // does not first fill the stretch before it with zeros (NTFS does, for a file that is not). A
  // volume without sparse files (FAT) is left as it is. Nothing on POSIX systems, where a write
  // past the written part never fills the gap.
  void MarkSparse();
  // Safe from several threads at once for ranges that do not overlap.
  bool WriteAt(std::int64_t offset, const char* data, size_t size);
  // The data written so far is on the disk.
  bool Sync();
  // True when `path` still names the open file: false once it was removed, renamed away or
  // replaced.
  bool IsAt(const std::filesystem::path& path) const;
  // Asks the system to start writing a range out and returns without waiting for it; nothing
  // where the system has no such call.
  void StartWriteOut(std::int64_t offset, std::int64_t size) const;
  // Whether StartWriteOut does anything here.
  static bool CanStartWriteOut();
  void Close();

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;  // a descriptor on POSIX systems, a HANDLE on Windows
};

}  // namespace lecdl
