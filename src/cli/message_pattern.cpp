#include "cli/message_pattern.h"

#include "cli/translate.h"

namespace lecdl {

namespace {

constexpr std::string_view kPart = "%s";

std::vector<std::string_view> FixedPieces(std::string_view pattern) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const auto at = pattern.find(kPart);
    pieces.push_back(pattern.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    pattern.remove_prefix(at + kPart.size());
  }
}

}  // namespace

std::optional<std::vector<std::string>> MatchPattern(std::string_view pattern, std::string_view text) {
  const std::vector<std::string_view> pieces = FixedPieces(pattern);
  if (text.substr(0, pieces.front().size()) != pieces.front()) return std::nullopt;
  if (pieces.size() == 1) {
    if (text.size() != pieces.front().size()) return std::nullopt;
    return std::vector<std::string>{};
  }
  const std::string_view tail = pieces.back();
  if (text.size() < pieces.front().size() + tail.size()) return std::nullopt;
  if (text.substr(text.size() - tail.size()) != tail) return std::nullopt;
  // Between the leading and the trailing fixed text: parts separated by the middle pieces.
  std::string_view rest = text.substr(pieces.front().size(), text.size() - pieces.front().size() - tail.size());
  std::vector<std::string> parts;
  for (size_t i = 1; i + 1 < pieces.size(); ++i) {
    const auto at = rest.find(pieces[i]);
    if (at == std::string_view::npos || pieces[i].empty()) return std::nullopt;
    parts.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + pieces[i].size());
  }
  parts.emplace_back(rest);
  return parts;
}

std::string TrFill(const char* pattern, const std::vector<std::string>& parts) {
  return FillPattern(Tr(pattern), parts);
}

}  // namespace lecdl
