#pragma once

// Standard output as a checked channel: records that never reached their file (a full disk, a
// file-size limit) must not end a run as a success, and the message should say why they did not.

#include <ostream>
#include <streambuf>
#include <string>

namespace lecdl {

// Watches a stream for as long as it lives: every write goes through to the stream's own buffer,
// and the system's words for the first write that failed are kept.
class OutputCheck {
 public:
  explicit OutputCheck(std::ostream& out);
  ~OutputCheck();
  OutputCheck(const OutputCheck&) = delete;
  OutputCheck& operator=(const OutputCheck&) = delete;

  // Flushes the stream; empty when everything written so far arrived, else the cause.
  std::string Failure();

 private:
  class Relay : public std::streambuf {
   public:
    explicit Relay(std::streambuf* target) : target_(target) {}
    std::string failure;

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

   private:
    void Failed();
    std::streambuf* target_;
  };

  std::ostream& out_;
  std::streambuf* original_;
  Relay relay_;
};

}  // namespace lecdl
