#pragma once

// Drives one easy handle on a multi handle to its end: the loop every transfer of ours shares.
// Each caller keeps its own policy (speed bound, stall timer, stop) in the hooks.

#include <chrono>
#include <functional>

#include "net/curl_handles.h"

namespace lecdl {

// Longest wait on the sockets: how late a cancel that nobody wakes the multi handle for is seen.
inline constexpr std::chrono::milliseconds kDriveMaxWait{100};

struct DriveHooks {
  // Looked at before every turn and after every wait; true ends the drive at once.
  std::function<bool()> cancelled;
  // The caller's own check once a turn while the transfer runs; false ends the drive. It may
  // shorten `wait`, the next sleep on the sockets (a stall timer that runs out sooner).
  std::function<bool(std::chrono::milliseconds& wait)> turn;
  std::chrono::milliseconds maxWait = kDriveMaxWait;
};

enum class DriveEnd {
  Done,        // curl finished the transfer; its result is in `curlCode`
  Cancelled,   // `cancelled` said so
  CutByTurn,   // `turn` said so
  NotStarted,  // the handle could not be added to the multi handle
  MultiError,  // the multi handle failed while driving
};

struct DriveResult {
  DriveEnd end = DriveEnd::NotStarted;
  int curlCode = 0;  // a CURLcode, when Done
};

// The handle is on `multi` only while this runs: it is added first and removed before returning,
// whatever the end. Messages for other handles on `multi` are read and dropped.
DriveResult DriveTransfer(CURLM* multi, CURL* easy, const DriveHooks& hooks);

}  // namespace lecdl
