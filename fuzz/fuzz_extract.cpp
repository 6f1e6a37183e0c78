// The extraction helpers: pieces are pieces of the page, trimmed, bounded, in order; the scan of
// TextBetweenAll always ends.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "check.h"
#include "text/extract.h"
#include "text/text.h"

using namespace lecdl;
using lecdl::fuzz::Contains;
using lecdl::fuzz::EndsWith;
using lecdl::fuzz::StartsWith;

namespace {

void CheckBetween(std::string_view text, std::string_view left, std::string_view right, int start, bool ignoreCase,
                  TextEncoding encoding) {
  const std::string piece = TextBetween(text, left, right, start, ignoreCase, encoding);
  FUZZ_CHECK(Contains(text, piece));
  // Without the quote stand-in, the markers are searched as written: a piece means both exist.
  const std::string_view quote = encoding == TextEncoding::Utf8 ? QuoteMarkerUtf8 : QuoteMarker;
  if (!piece.empty() && !Contains(left, quote) && !Contains(right, quote)) {
    FUZZ_CHECK(FindText(text, left, start, ignoreCase, encoding) != -1);
    const size_t at = static_cast<size_t>(FindText(text, left, start, ignoreCase, encoding)) - 1 + left.size();
    FUZZ_CHECK(text.substr(at, piece.size()) == piece);
  }
}

void CheckBetweenAll(std::string_view text, std::string_view left, std::string_view right,
                     const BetweenAllOptions& options) {
  TextList pieces = {"left over from an earlier call"};
  const int count = TextBetweenAll(text, left, right, pieces, options);
  FUZZ_CHECK(count >= 0 && static_cast<size_t>(count) == pieces.size());
  size_t searchFrom = 0;
  for (const std::string& entry : pieces) {
    std::string_view piece = entry;
    if (options.withLeft) {
      FUZZ_CHECK(StartsWith(piece, left));
      piece.remove_prefix(left.size());
    }
    if (options.withRight) {
      FUZZ_CHECK(EndsWith(piece, right));
      piece.remove_suffix(right.size());
    }
    FUZZ_CHECK(StartsWith(piece, options.prefix) && EndsWith(piece.substr(options.prefix.size()), options.suffix));
    piece = piece.substr(options.prefix.size(), piece.size() - options.prefix.size() - options.suffix.size());
    FUZZ_CHECK(!piece.empty());
    FUZZ_CHECK(TrimSpaces(piece, options.encoding) == piece);
    FUZZ_CHECK(options.maxLength <= 0 || piece.size() <= static_cast<size_t>(options.maxLength));
    // The pieces come in page order, one after the other.
    const size_t at = text.find(piece, searchFrom);
    FUZZ_CHECK(at != std::string_view::npos);
    searchFrom = at + piece.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string left = input.ConsumeRandomLengthString(12);
  const std::string right = input.ConsumeRandomLengthString(12);
  BetweenAllOptions options;
  options.ignoreCase = input.ConsumeBool();
  options.maxLength = input.ConsumeIntegralInRange<int>(-1, 40);
  options.prefix = input.ConsumeRandomLengthString(4);
  options.suffix = input.ConsumeRandomLengthString(4);
  options.withLeft = input.ConsumeBool();
  options.withRight = input.ConsumeBool();
  options.start = input.ConsumeIntegralInRange<int>(-2, 64);
  options.encoding = input.ConsumeBool() ? TextEncoding::Utf8 : TextEncoding::Gbk;
  const int count = input.ConsumeIntegralInRange<int>(-1, 8);
  const std::string text = input.ConsumeRemainingBytesAsString();

  CheckBetween(text, left, right, options.start, options.ignoreCase, options.encoding);
  CheckBetweenAll(text, left, right, options);

  // A pair that puts back what it finds changes nothing.
  const std::optional<int> limit = count < 0 ? std::nullopt : std::optional<int>(count);
  FUZZ_CHECK(ReplaceMany(text, limit, options.start, false, {{left, left}, {right, right}}) == text);
  const std::string cleaned = ReplaceMany(text, limit, options.start, options.ignoreCase,
                                          {{left, ""}, {right, options.prefix}, {"", "x"}});
  if (count == 0) FUZZ_CHECK(cleaned == text);
  return 0;
}
