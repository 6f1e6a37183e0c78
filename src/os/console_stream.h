#pragma once

// Standard output and errors on a Windows console: the console takes UTF-16 (WriteConsoleW) and
// shows every character whatever its code page, where bytes would be read in the code page and
// show Chinese as "?". Our texts are UTF-8, so what is written is turned into UTF-16 a whole
// character at a time. A pipe or a file keeps getting the UTF-8 bytes as they are.

#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace lecdl {

// UTF-8 written in pieces of any size, as UTF-16: a character cut between two pieces waits for the
// rest of its bytes. Bytes that are no UTF-8 become U+FFFD.
class Utf8ToUtf16Pieces {
 public:
  // The UTF-16 of every character `bytes` completes.
  std::u16string Take(std::string_view bytes);
  // The UTF-16 of what is held (the start of a character that never ended); holds nothing after.
  std::u16string Finish();

 private:
  std::string pending_;
};

// While it lives, std::cout and std::cerr write through the console's UTF-16 interface where each
// of them is a console (Windows); elsewhere it changes nothing. Line by line as a terminal does,
// and at once on a flush.
class ConsoleStreams {
 public:
  ConsoleStreams();
  ~ConsoleStreams();
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

 private:
  std::unique_ptr<std::streambuf> output_;
  std::unique_ptr<std::streambuf> errors_;
  std::streambuf* oldOutput_ = nullptr;
  std::streambuf* oldErrors_ = nullptr;
};

}  // namespace lecdl
