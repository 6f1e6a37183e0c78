#include "engine/segment_plan.h"

#include <algorithm>

namespace lecdl {

std::vector<ByteSpan> SplitEvenly(const std::vector<ByteSpan>& spans, int count, std::int64_t minBytes) {
  std::int64_t left = 0;
  for (const ByteSpan& span : spans) left += span.to - span.from;
  std::vector<ByteSpan> pieces;
  if (left <= 0) return pieces;
  const std::int64_t wanted =
      std::max<std::int64_t>({minBytes, 1, (left + std::max(count, 1) - 1) / std::max(count, 1)});
  for (const ByteSpan& span : spans) {
    const std::int64_t size = span.to - span.from;
    const std::int64_t byShare = (size + wanted / 2) / wanted;
    const std::int64_t bySize = minBytes > 0 ? size / minBytes : byShare;
    const std::int64_t parts = std::max<std::int64_t>(1, std::min(byShare, bySize));
    for (std::int64_t i = 0; i < parts; ++i) {
      const std::int64_t from = span.from + size * i / parts;
      const std::int64_t to = span.from + size * (i + 1) / parts;
      pieces.push_back({from, to});
    }
  }
  return pieces;
}

std::optional<SpanCut> CutLargest(const std::vector<ByteSpan>& spans, std::int64_t minBytes) {
  std::optional<SpanCut> best;
  std::int64_t bestSize = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    const std::int64_t size = spans[i].to - spans[i].from;
    if (size >= 2 * minBytes && size > bestSize) {
      bestSize = size;
      best = SpanCut{i, spans[i].from + size / 2};
    }
  }
  return best;
}

std::int64_t DonePrefix(const std::vector<ByteSpan>& missing, std::int64_t total) {
  return missing.empty() ? total : missing.front().from;
}

}  // namespace lecdl
