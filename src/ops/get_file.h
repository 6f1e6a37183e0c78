#pragma once

// "get": one video address into one file, through the engine, with the rules of every download:
// a file that is not this address's download is never replaced, a complete one is not fetched
// again, an incomplete one resumes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/download_engine.h"
#include "engine/task_param.h"
#include "net/cancel_token.h"
#include "text/cause.h"

namespace lecdl {

enum class GetEnd {
  Saved,
  AlreadyComplete,
  NotOurs,                // the file is someone else's: kept
  ControlFileUnreadable,  // its control file says nothing: kept
  BadAddress,             // no http(s) address the engine takes
  Failed,                 // `cause` says why
  Cancelled,              // the control file stays: the same call resumes
};

struct GetResult {
  GetEnd end = GetEnd::Failed;
  std::int64_t size = -1;  // the file's size once saved or complete
  Cause cause;
};

// The file name an address gives (GBK, one safe path component): its last path segment, query
// and fragment left out, percent-decoded (as UTF-8) and made safe with SafeName; kAddressNameFallback
// when nothing but separators, dots, blanks or replaced characters would be left.
std::string FileNameOfAddress(std::string_view address);
inline constexpr const char* kAddressNameFallback = "download";

// Fetches `param.source` into `param.target`. `watch` is told the engine's progress every
// `pollMs` while the transfer runs.
GetResult GetFile(DownloadEngine& engine, const TaskParam& param, const CancelToken* cancel,
                  const std::function<void(const EngineStat&)>& watch, int pollMs = 100);

}  // namespace lecdl
