#include "os/console_stream.h"

#include <windows.h>

#include <algorithm>
#include <iostream>
#include <mutex>

namespace lecdl {

namespace {

// Bytes gathered before they go to the console without a line end or a flush.
constexpr size_t kGather = 4096;
// Characters per WriteConsoleW: older consoles refuse one call of much more than 64 KiB.
constexpr size_t kCallCharacters = 8192;

// Writes each whole line, each flush and every few KiB to the console in UTF-16. Written from
// several threads (the error stream is), so every call holds one lock.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    Send(true);
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::string_view text(bytes, static_cast<size_t>(count));
    gathered_.append(text);
    if (text.find('\n') != std::string_view::npos || gathered_.size() >= kGather) {
      if (!Send(false)) return 0;
    }
    return count;
  }
  int sync() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    return Send(false) ? 0 : -1;
  }

 private:
  // With the lock held. `last`: the stream ends, a character left cut short goes out as it is.
  bool Send(bool last) {
    std::u16string text = pieces_.Take(gathered_);
    gathered_.clear();
    if (last) text += pieces_.Finish();
    for (size_t at = 0; at < text.size();) {
      const DWORD count = static_cast<DWORD>(std::min(text.size() - at, kCallCharacters));
      DWORD written = 0;
      if (!WriteConsoleW(console_, text.data() + at, count, &written, nullptr) || written == 0) return false;
      at += written;
    }
    return true;
  }

  HANDLE console_;
  std::mutex mutex_;
  std::string gathered_;
  Utf8ToUtf16Pieces pieces_;
};

// The console buffer for `which` when that standard handle is a console, else null.
std::unique_ptr<std::streambuf> ConsoleBufferFor(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return std::make_unique<ConsoleBuffer>(handle);
}

}  // namespace

ConsoleStreams::ConsoleStreams()
    : output_(ConsoleBufferFor(STD_OUTPUT_HANDLE)), errors_(ConsoleBufferFor(STD_ERROR_HANDLE)) {
  if (output_) {
    std::cout.flush();
    oldOutput_ = std::cout.rdbuf(output_.get());
  }
  if (errors_) {
    std::cerr.flush();
    oldErrors_ = std::cerr.rdbuf(errors_.get());
  }
}

ConsoleStreams::~ConsoleStreams() {
  if (output_) {
    std::cout.flush();
    std::cout.rdbuf(oldOutput_);
  }
  if (errors_) {
    std::cerr.flush();
    std::cerr.rdbuf(oldErrors_);
  }
}

}  // namespace lecdl
