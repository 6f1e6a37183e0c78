#include "os/console_stream.h"

#include <algorithm>

#include "text/char_step.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

// The conversions end a text at a zero byte; a zero written to the console is one character.
std::u16string Utf16Of(std::string_view utf8) {
  std::u16string text;
  for (size_t start = 0; start <= utf8.size();) {
    const size_t zero = std::min(utf8.find('\0', start), utf8.size());
    text += CodePageToWide(utf8.substr(start, zero - start), CodePageUtf8);
    if (zero == utf8.size()) break;
    text += u'\0';
    start = zero + 1;
  }
  return text;
}

}  // namespace

std::u16string Utf8ToUtf16Pieces::Take(std::string_view bytes) {
  pending_.append(bytes);
  const size_t whole = WholeUtf8Length(pending_);
  if (whole == 0) return {};
  std::u16string text = Utf16Of(std::string_view(pending_).substr(0, whole));
  pending_.erase(0, whole);
  return text;
}

std::u16string Utf8ToUtf16Pieces::Finish() {
  std::u16string text = pending_.empty() ? std::u16string() : Utf16Of(pending_);
  pending_.clear();
  return text;
}

}  // namespace lecdl
