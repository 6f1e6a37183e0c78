#include "cli/output_check.h"

#include <cerrno>
#include <cstring>

namespace lecdl {

OutputCheck::OutputCheck(std::ostream& out) : out_(out), original_(out.rdbuf()), relay_(original_) {
  out_.rdbuf(&relay_);
}

OutputCheck::~OutputCheck() { out_.rdbuf(original_); }

std::string OutputCheck::Failure() {
  out_.flush();
  if (!out_ && relay_.failure.empty()) relay_.failure = "the write failed";
  return relay_.failure;
}

void OutputCheck::Relay::Failed() {
  // The first failure is the one that explains the rest.
  if (failure.empty()) failure = errno != 0 ? std::strerror(errno) : "the write failed";
}

OutputCheck::Relay::int_type OutputCheck::Relay::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  errno = 0;
  if (traits_type::eq_int_type(target_->sputc(traits_type::to_char_type(c)), traits_type::eof())) {
    Failed();
    return traits_type::eof();
  }
  return c;
}

std::streamsize OutputCheck::Relay::xsputn(const char* data, std::streamsize size) {
  errno = 0;
  const std::streamsize written = target_->sputn(data, size);
  if (written != size) Failed();
  return written;
}

int OutputCheck::Relay::sync() {
  errno = 0;
  if (target_->pubsync() != 0) {
    Failed();
    return -1;
  }
  return 0;
}

}  // namespace lecdl
