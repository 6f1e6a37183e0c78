#pragma once

// GB18030 beyond GBK, by our own tables: the platforms without a GB18030 code page (Windows, and
// Wine above all) need it for the lossless path texts (os/path_text.h). GB18030 is GBK (code page
// 936) plus four-byte sequences, and plus about a hundred byte pairs that 936 leaves to private
// use and GB18030 gives to real characters.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lecdl {

// The code point of the four bytes at the start of `bytes` (a lead 0x81-0xFE, then 0x30-0x39,
// 0x81-0xFE, 0x30-0x39); nothing when they are no such sequence or name no character.
std::optional<char32_t> Gb18030FourByteToCodePoint(std::string_view bytes);

// The four bytes of a code point that GB18030 spells with four bytes (every character beyond
// the BMP and the BMP characters that are not in GBK); nothing for the others and for surrogates.
std::optional<std::array<char, 4>> CodePointToGb18030FourByte(char32_t codePoint);

// The character GB18030 gives the byte pair `lead`,`trail` where it differs from code page 936;
// nothing for the pairs they agree on.
std::optional<char32_t> Gb18030PairOverride(unsigned char lead, unsigned char trail);

// The byte pair of such a character (lead << 8 | trail), nothing for other characters.
std::optional<std::uint16_t> Gb18030OverriddenPairOf(char32_t codePoint);

// True when `bytes` starts like a four-byte sequence (its second byte is a digit).
bool IsGb18030FourByteStart(std::string_view bytes);

}  // namespace lecdl
