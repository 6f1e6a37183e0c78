#pragma once

// One HTTP exchange over libcurl. Knows nothing of the fetch options' defaults: it sends what it
// is told and collects what comes back, within the limits.

#include <optional>
#include <string>

#include "net/fetch.h"
#include "net/fetch_session.h"
#include "text/text.h"

namespace lecdl {

struct TransferSpec {
  std::string url;  // scheme://host:port/path, already escaped
  bool post = false;
  const std::string* body = nullptr;  // POST body; must outlive the transfer
  std::string agent;
  TextList headerLines;
  bool sharedCookieStore = true;  // false: no cookie engine at all
  bool followRedirects = true;
  const std::string* proxy = nullptr;  // "host:port"; used for http:// urls only
  FetchLimits limits;
  FetchSession* session = nullptr;  // its kept handle carries the transfer; none: a handle of its own
  const CancelToken* cancel = nullptr;
};

struct TransferOutcome {
  std::string body;     // what arrived, up to limits.maxBodyBytes
  std::string headers;  // the last response's header block, lines ended by "\r\n"
  bool headersTooLong = false;
  FetchEnd end = FetchEnd::Failed;
  long status = 0;
  Cause cause;  // none when complete
};

// Empty when the url cannot be turned into a request at all, or the session was stopped or the run
// cancelled before it began. Otherwise whatever arrived, also after a failure, a limit or a cancel
// ended the transfer, with how it ended.
std::optional<TransferOutcome> RunTransfer(const TransferSpec& plan);

// The response header block must fit a 5000-byte, zero-terminated buffer: a block of more than
// 4999 bytes is reported as too long.
inline constexpr size_t kMaxHeaderBlockBytes = 4999;

}  // namespace lecdl
