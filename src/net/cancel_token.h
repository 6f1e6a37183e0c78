#pragma once

// The cancel token of one run: every wait of the run (a fetch, a poll of the engine, a pause
// before a retry) watches it and ends within half a second once it is set. Setting it is
// async-signal-safe, so a Ctrl-C handler may do it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace lecdl {

class CancelToken {
 public:
  // How often a wait looks at the token: the bound on how late a cancel is seen.
  static constexpr std::chrono::milliseconds kPollInterval{50};

  void Cancel() { cancelled_.store(true); }
  // For a token reused by the next run (the window's).
  void Reset() { cancelled_.store(false); }
  bool Cancelled() const { return cancelled_.load(); }

  // Sleeps `duration` unless cancelled first; false when cancelled.
  bool Sleep(std::chrono::milliseconds duration) const {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (;;) {
      if (Cancelled()) return false;
      const auto now = std::chrono::steady_clock::now();
      if (now >= end) return true;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollInterval, end - now));
    }
  }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::atomic<bool> cancelled_{false};
};

// True when `token` is given and set.
inline bool IsCancelled(const CancelToken* token) { return token != nullptr && token->Cancelled(); }

}  // namespace lecdl
