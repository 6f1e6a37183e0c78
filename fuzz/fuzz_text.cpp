// The text primitives, over GBK and over UTF-8 text: positions in range and at character
// boundaries, cuts that are pieces of their input, replacements and splits that account for
// every byte.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "text/char_step.h"
#include "text/text.h"

using namespace lecdl;
using lecdl::fuzz::Contains;
using lecdl::fuzz::StartsWith;

namespace {

// Byte offsets where a character begins, walking from `from` as the searches do.
std::vector<size_t> Boundaries(std::string_view text, size_t from, TextEncoding encoding) {
  std::vector<size_t> out;
  for (size_t at = from; at < text.size(); at += CharLength(text, at, encoding)) out.push_back(at);
  return out;
}

bool MatchAt(std::string_view text, size_t at, std::string_view sub, bool ignoreCase) {
  if (text.size() - at < sub.size()) return false;
  for (size_t i = 0; i < sub.size(); ++i) {
    const char a = ignoreCase ? AsciiLower(text[at + i]) : text[at + i];
    const char b = ignoreCase ? AsciiLower(sub[i]) : sub[i];
    if (a != b) return false;
  }
  return true;
}

void CheckFind(std::string_view text, std::string_view sub, int start, bool ignoreCase, TextEncoding encoding) {
  const int found = FindText(text, sub, start, ignoreCase, encoding);
  const size_t from = start > 1 ? static_cast<size_t>(start) - 1 : 0;
  FUZZ_CHECK(found == -1 || (found >= 1 && static_cast<size_t>(found) <= text.size()));
  if (sub.empty()) {
    FUZZ_CHECK(found == (from < text.size() ? 1 : -1));
    return;
  }
  int expected = -1;
  for (const size_t at : Boundaries(text, from, encoding)) {
    if (MatchAt(text, at, sub, ignoreCase)) {
      expected = static_cast<int>(at) + 1;
      break;
    }
  }
  FUZZ_CHECK(found == expected);
  // In UTF-8 no byte of a multi-byte sequence is ASCII: an ASCII marker is found wherever it is.
  if (encoding == TextEncoding::Utf8 && !ignoreCase &&
      std::all_of(sub.begin(), sub.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    const size_t plain = text.find(sub, from);
    FUZZ_CHECK(found == (plain == std::string_view::npos ? -1 : static_cast<int>(plain) + 1));
  }

  int last = -1;
  for (const size_t at : Boundaries(text, 0, encoding)) {
    if (MatchAt(text, at, sub, ignoreCase)) last = static_cast<int>(at) + 1;
  }
  FUZZ_CHECK(FindTextReverse(text, sub, ignoreCase, encoding) == last);
}

void CheckCuts(std::string_view text, int position, int count) {
  const std::string mid = MidText(text, position, count);
  if (position < 1 || count <= 0 || static_cast<size_t>(position) > text.size()) {
    FUZZ_CHECK(mid.empty());
  } else {
    FUZZ_CHECK(mid.size() == std::min(static_cast<size_t>(count), text.size() - (position - 1)));
    FUZZ_CHECK(text.substr(static_cast<size_t>(position) - 1, mid.size()) == mid);
  }
  const size_t n = count <= 0 ? 0 : std::min(static_cast<size_t>(count), text.size());
  FUZZ_CHECK(LeftText(text, count) == text.substr(0, n));
  FUZZ_CHECK(RightText(text, count) == text.substr(text.size() - n));
}

bool IsSpaceAt(std::string_view text, size_t at, TextEncoding encoding) {
  const std::string_view wide = encoding == TextEncoding::Utf8 ? "\xE3\x80\x80" : "\xA1\xA1";
  return text[at] == ' ' || (CharLength(text, at, encoding) == wide.size() && text.substr(at, wide.size()) == wide);
}

void CheckTrim(std::string_view text, TextEncoding encoding) {
  const std::string trimmed = TrimSpaces(text, encoding);
  FUZZ_CHECK(Contains(text, trimmed));
  FUZZ_CHECK(TrimSpaces(trimmed, encoding) == trimmed);
  if (!trimmed.empty()) FUZZ_CHECK(!IsSpaceAt(trimmed, 0, encoding));
  // Only spaces, tabs and line ends around a word: only the spaces go.
  bool onlySpaces = true;
  for (const size_t at : Boundaries(text, 0, encoding)) onlySpaces = onlySpaces && IsSpaceAt(text, at, encoding);
  FUZZ_CHECK(trimmed.empty() == onlySpaces);
}

void CheckReplace(std::string_view text, std::string_view find, std::string_view replacement, int start, int count,
                  bool ignoreCase, TextEncoding encoding) {
  const std::string out = ReplaceText(text, find, replacement, start, count, ignoreCase, encoding);
  const size_t from = start > 1 ? static_cast<size_t>(start) - 1 : 0;
  if (find.empty() || count == 0 || from >= text.size()) {
    FUZZ_CHECK(out == text);
    return;
  }
  FUZZ_CHECK(StartsWith(out, text.substr(0, from)));
  // Every replacement changes the length by the same amount, and there are at most `count`.
  const long delta = static_cast<long>(replacement.size()) - static_cast<long>(find.size());
  const long grown = static_cast<long>(out.size()) - static_cast<long>(text.size());
  if (delta == 0) {
    FUZZ_CHECK(grown == 0);
  } else {
    FUZZ_CHECK(grown % delta == 0);
    const long made = grown / delta;
    FUZZ_CHECK(made >= 0 && (count < 0 || made <= count));
    FUZZ_CHECK(static_cast<size_t>(made) * find.size() <= text.size() - from);
  }
  if (replacement == find && !ignoreCase) FUZZ_CHECK(out == text);
  if (FindText(text, find, start, ignoreCase, encoding) == -1) FUZZ_CHECK(out == text);
}

void CheckSplit(std::string_view text, std::string_view delimiter, TextEncoding encoding) {
  const TextList pieces = SplitText(text, delimiter, encoding);
  if (text.empty()) {
    FUZZ_CHECK(pieces.empty());
    return;
  }
  if (delimiter.empty()) {
    FUZZ_CHECK(pieces.size() == 1 && pieces[0] == text);
    return;
  }
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined.append(delimiter);
    joined.append(pieces[i]);
  }
  // A trailing delimiter leaves no empty last piece behind it.
  FUZZ_CHECK(joined == text || joined + std::string(delimiter) == text);
  FUZZ_CHECK(!pieces.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string sub = input.ConsumeRandomLengthString(12);
  const std::string other = input.ConsumeRandomLengthString(12);
  const bool flag = input.ConsumeBool();
  const TextEncoding encoding = input.ConsumeBool() ? TextEncoding::Utf8 : TextEncoding::Gbk;
  const int start = input.ConsumeIntegralInRange<int>(-2, 64);
  const int count = input.ConsumeIntegralInRange<int>(-2, 64);
  const std::string text = input.ConsumeRemainingBytesAsString();

  CheckFind(text, sub, start, flag, encoding);
  CheckCuts(text, start, count);
  CheckTrim(text, encoding);
  CheckReplace(text, sub, other, start, count < 0 ? Unlimited : count, flag, encoding);
  CheckSplit(text, sub, encoding);

  const std::string lower = LowerAscii(text);
  FUZZ_CHECK(lower.size() == text.size());
  FUZZ_CHECK(std::none_of(lower.begin(), lower.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
  (void)ToInteger(text);
  return 0;
}
