#include "engine/target_file.h"

#include "os/path_text.h"

namespace lecdl {

TargetFile::~TargetFile() { Close(); }

bool TargetFile::Open(const std::filesystem::path& path, Cause& error) {
  Close();
  std::string words;
  if (file_.Open(path, words)) return true;
  error = Cause(CauseCode::CannotOpen, {PathUtf8(path)}, SystemCause(std::move(words)));
  return false;
}

bool TargetFile::Resize(std::int64_t size) { return file_.Resize(size); }

void TargetFile::MarkSparse() { file_.MarkSparse(); }

bool TargetFile::WriteAt(std::int64_t offset, const char* data, size_t size) { return file_.WriteAt(offset, data, size); }

bool TargetFile::Sync() { return file_.Sync(); }

bool TargetFile::IsAt(const std::filesystem::path& path) const { return file_.IsAt(path); }

void TargetFile::StartWriteback(std::int64_t offset, std::int64_t size) {
  if (!file_.IsOpen() || size <= 0 || !RandomFile::CanStartWriteOut()) return;
  if (!writeback_) writeback_ = std::make_unique<WritebackQueue>(file_);
  writeback_->Add(offset, size);
}

void TargetFile::Close() {
  writeback_.reset();  // its thread uses the file
  file_.Close();
}

}  // namespace lecdl
