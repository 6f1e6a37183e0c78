#pragma once

// Character stepping of the text model, shared by the text operations.

#include <cstddef>
#include <string_view>

#include "text/text.h"

namespace lecdl {

// Bytes of the GBK character at `at`: 2 for a lead byte (>= 0x80) with a byte after it, else 1.
inline size_t GbkCharLength(std::string_view text, size_t at) {
  return (static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size()) ? 2 : 1;
}

// Bytes of the UTF-8 sequence at `at`. A lead byte counts only with all its continuation bytes
// behind it; anything else is one byte, so a stray or cut-short sequence never takes an ASCII
// byte with it.
inline size_t Utf8CharLength(std::string_view text, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
  if (length == 1 || text.size() - at < length) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// How many bytes at the start of `text` end on a whole UTF-8 character; the rest is the start of
// one that more bytes written after it complete. Bytes that are no UTF-8 at all count as whole.
inline size_t WholeUtf8Length(std::string_view text) {
  const size_t from = text.size() > 3 ? text.size() - 3 : 0;
  for (size_t at = text.size(); at > from; --at) {
    const auto byte = static_cast<unsigned char>(text[at - 1]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = byte >= 0xF0 && byte < 0xF5 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 1;
    return text.size() - (at - 1) < length ? at - 1 : text.size();
  }
  return text.size();
}

inline size_t CharLength(std::string_view text, size_t at, TextEncoding encoding = TextEncoding::Gbk) {
  return encoding == TextEncoding::Utf8 ? Utf8CharLength(text, at) : GbkCharLength(text, at);
}

// Lower case for ASCII letters only; every other byte stays.
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace lecdl
