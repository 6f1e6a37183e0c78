#pragma once

// How long to wait before trying a failed attempt again.

#include <chrono>
#include <optional>
#include <string_view>

namespace lecdl {

// The longest Retry-After we honour: a server asking for more is waited on this long, then tried.
inline constexpr long kRetryAfterCapMs = 60'000;

// base * 2^failures, at most cap; a server's Retry-After replaces it, at most kRetryAfterCapMs.
std::chrono::milliseconds RetryPause(int failures, long baseMs, long capMs,
                                     std::optional<long> retryAfterSeconds = std::nullopt);

// Statuses that say "not now" rather than "no": time-outs, throttling and a busy or broken
// gateway. Other statuses of 400 and more are final.
bool IsTransientStatus(long status);

// The delay-seconds form of Retry-After; a date or junk gives nothing.
std::optional<long> ParseRetryAfter(std::string_view value);

}  // namespace lecdl
