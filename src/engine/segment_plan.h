#pragma once

// How the missing bytes of a file are shared out between connections: even pieces at the start,
// and later the largest piece halved for a connection that ran out of work.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/control_file.h"

namespace lecdl {

// Pieces smaller than this are not worth a connection of their own at the start.
inline constexpr std::int64_t kMinPieceBytes = 4 * 1024 * 1024;
// A piece that is left behind is halved down to this, so that the end of a download does not
// wait on one slow connection.
inline constexpr std::int64_t kMinCutBytes = 1024 * 1024;

// Cuts each span into pieces so that there are about `count` pieces in all, none smaller than
// `minBytes` (a span below it stays whole). Spans stay in order; no byte is lost or repeated.
std::vector<ByteSpan> SplitEvenly(const std::vector<ByteSpan>& spans, int count, std::int64_t minBytes);

// Where to cut the larger of `spans` so that an idle connection can take its back half: the
// index of the span and the cut. None when no span has at least 2 × `minBytes` left.
struct SpanCut {
  size_t index = 0;
  std::int64_t at = 0;
};
std::optional<SpanCut> CutLargest(const std::vector<ByteSpan>& spans, std::int64_t minBytes);

// The leading bytes that are done: the start of the first missing span, or `total` when none is.
std::int64_t DonePrefix(const std::vector<ByteSpan>& missing, std::int64_t total);

}  // namespace lecdl
