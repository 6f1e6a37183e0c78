#include "text/extract.h"

namespace lecdl {

std::string TextBetween(std::string_view text, std::string_view left, std::string_view right, int start,
                        bool ignoreCase, TextEncoding encoding) {
  const std::string_view quote = encoding == TextEncoding::Utf8 ? QuoteMarkerUtf8 : QuoteMarker;
  const std::string leftMarker = ReplaceText(left, quote, "\"", 1, Unlimited, false, encoding);
  const std::string rightMarker = ReplaceText(right, quote, "\"", 1, Unlimited, false, encoding);
  int p = FindText(text, leftMarker, start, ignoreCase, encoding);
  if (p == -1) return {};
  p += static_cast<int>(leftMarker.size());
  const int q = FindText(text, rightMarker, p, ignoreCase, encoding);
  if (q == -1) return {};
  return MidText(text, p, q - p);
}

int TextBetweenAll(std::string_view text, std::string_view left, std::string_view right, TextList& pieces,
                   const BetweenAllOptions& options) {
  pieces.clear();
  const bool ignoreCase = options.ignoreCase;
  int pos = options.start;
  int previousRight = 0;
  for (;;) {
    const int f = FindText(text, left, pos, ignoreCase, options.encoding);
    if (f < 1) break;
    const int after = f + static_cast<int>(left.size());
    const int g = FindText(text, right, after, ignoreCase, options.encoding);
    // An empty left marker is "found" at position 1 whatever the start: the scan would repeat
    // the same piece forever, so a scan that does not move forward ends.
    if (g < 1 || g <= previousRight) break;
    std::string piece = TrimSpaces(MidText(text, after, g - after), options.encoding);
    if (piece.empty()) break;
    if (options.maxLength > 0 && piece.size() > static_cast<size_t>(options.maxLength)) break;
    std::string entry;
    if (options.withLeft) entry.append(left);
    entry.append(options.prefix).append(piece).append(options.suffix);
    if (options.withRight) entry.append(right);
    pieces.push_back(std::move(entry));
    pos = g;
    previousRight = g;
  }
  return static_cast<int>(pieces.size());
}

std::string ReplaceMany(std::string_view text, std::optional<int> count, int start, bool ignoreCase,
                        const std::vector<Replacement>& pairs) {
  if (start == 0) start = 1;
  std::string result(text);
  for (const auto& [find, replacement] : pairs) {
    if (find.empty()) continue;
    result = ReplaceText(result, find, replacement, start, count.value_or(Unlimited), ignoreCase);
  }
  return result;
}

}  // namespace lecdl
