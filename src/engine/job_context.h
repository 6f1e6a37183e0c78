#pragma once

// What a running download shares with the engine that started it: the multi handle its
// connections run on, the stop request, the progress the engine's watchers read, and the speed
// limit. Its own header, so that the job and its pieces both use it and neither includes the other.

#include <atomic>
#include <cstdint>

#include "net/curl_handles.h"

namespace lecdl {

class RateLimit;

struct JobProgress {
  std::atomic<std::int64_t> heldBytes{0};   // bytes of the resource in the target so far
  std::atomic<std::int64_t> totalBytes{-1};  // -1 while unknown
};

struct JobContext {
  CURLM* multi = nullptr;  // a stop request wakes it (curl_multi_wakeup), also during retry pauses
  const std::atomic<bool>* stop = nullptr;
  JobProgress* progress = nullptr;
  RateLimit* rateLimit = nullptr;  // the task's speed limit, shared by its connections; none: no limit
};

}  // namespace lecdl
