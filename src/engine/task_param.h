#pragma once

// What one download task is given, and how it ended.

#include <cstdint>
#include <filesystem>
#include <string>

#include "text/cause.h"

namespace lecdl {

struct TaskParam {
  int kind = 1;  // 1: a download
  std::string source;
  std::filesystem::path target;
  int connections = 1;
  std::int64_t speedLimitBytesPerSecond = 0;  // 0: none
  long connectTimeoutMs = 20000;
  long receiveTimeoutMs = 20000;  // no byte for this long ends an attempt
  // Too slow: fewer than this many bytes (headers and body) in some window of this length, a
  // window that slides over the whole attempt (a trickle never silent for the receive time-out
  // still ends). A count or window of 0 or less turns it off.
  long lowSpeedBytes = 1024;
  long lowSpeedWindowMs = 60000;
  long stopGraceMs = 1000;
  long blockSize = 20480;

  // Ours: how often and how patiently a transient failure is tried again.
  int maxRetries = 5;
  long retryBaseMs = 500;
  long retryCapMs = 30000;
};

enum class TaskState { None, Finished, Failed, Stopped };

struct TaskOutcome {
  TaskState state = TaskState::None;
  long httpStatus = 0;  // of the last response, 0 when none came
  Cause cause;  // why it failed or stopped; none when it finished
  std::int64_t totalBytes = -1;  // -1 while unknown
  std::filesystem::path path;
  bool alreadyComplete = false;  // Finished without fetching: the file was complete before
};

}  // namespace lecdl
