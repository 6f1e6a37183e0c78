#pragma once

// One HTTP exchange of a download: a GET (from an offset) or a HEAD, driven through a curl multi
// handle so that a stop request and a silent server both end it at once.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/task_param.h"
#include "net/curl_handles.h"
#include "text/cause.h"

namespace lecdl {

struct ResponseHead {
  long status = 0;
  std::int64_t contentLength = -1;
  std::int64_t rangeStart = -1;  // from Content-Range
  std::int64_t rangeTotal = -1;  // from Content-Range; -1 for "*" or none
  std::optional<long> retryAfterSeconds;
  bool acceptsRanges = false;  // "Accept-Ranges: bytes"
  std::string contentType;     // lower-cased, parameters dropped
  bool badLength = false;      // a Content-Length that is no number we can hold
  std::string contentEncoding;  // lower-cased; "" or "identity": the bytes as they are
  std::string etag;             // as sent, quotes and any "W/" kept
  std::string lastModified;

  // What tells this version of the resource from another: a strong ETag, else Last-Modified;
  // "" when the server gives neither.
  std::string Validator() const;
  // Sent with a Content-Encoding that is not the identity: the bytes are not the file's own.
  bool Encoded() const { return !contentEncoding.empty() && contentEncoding != "identity"; }
};

// "text/html" or "application/xhtml+xml": a page for a browser, never a video file.
bool IsWebPage(std::string_view contentType);

// Where the body goes. Returning false ends the exchange.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // Called once the final 2xx header block is complete, before any body byte.
  virtual bool OnHead(const ResponseHead& head) = 0;
  virtual bool OnData(const char* data, size_t size) = 0;
};

enum class AttemptEnd {
  Complete,     // the whole answer arrived
  HttpError,    // a status of 300 or more (after redirects)
  NetError,     // connection failed, dropped or timed out
  Stalled,      // no byte for the receive time-out
  Stopped,      // asked to stop
  SinkRefused,  // the sink ended the exchange
};

struct AttemptResult {
  AttemptEnd end = AttemptEnd::NetError;
  ResponseHead head;
  Cause cause;
};

class RateLimit;

struct AttemptSpec {
  std::string url;
  std::int64_t rangeFrom = 0;  // > 0: ask for the bytes from here on
  std::int64_t rangeTo = -1;   // >= 0: and up to this byte, inclusive
  bool headOnly = false;
  RateLimit* rateLimit = nullptr;  // the download's speed limit, shared by its connections
  // With a range: sent as If-Range, so that a changed resource comes whole (200), not in part.
  std::string ifRange{};
};

// The longest a header block may take from its first byte to its end, and its largest size: a
// server that sends one header line a second (or header lines without end) is ended there
// whatever the receive time-out.
inline constexpr long kMaxAnswerHeaderMs = 30'000;
inline constexpr size_t kMaxAnswerHeaderBytes = 64 * 1024;

struct TransferState;

// One exchange as an easy handle, for a caller that drives several at once on its multi handle.
// Not movable: curl keeps a pointer to its state. The request and its answer are reported to the
// request watch (net/request_watch.h): when it is made, and when its Result is taken.
class HttpTransfer {
 public:
  HttpTransfer(const AttemptSpec& plan, const TaskParam& param, BodySink& sink);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  bool Ready() const { return easy_ != nullptr; }
  CURL* Handle() const { return easy_.get(); }
  // When a header or body byte last arrived (or the exchange started, or the speed limit last
  // held it back).
  std::chrono::steady_clock::time_point LastActivity() const;
  // When the exchange counts as stalled: no byte for the receive time-out, or a header block
  // that is not whole within its bound from its first byte.
  std::chrono::steady_clock::time_point StallsAt(long receiveTimeoutMs) const;
  // True once the task's low-speed bound is broken (and from then on).
  bool TooSlow(std::chrono::steady_clock::time_point now);
  // StallsAt has come, or the exchange is too slow: it ends as stalled.
  bool Stalled(long receiveTimeoutMs);
  // How it ended: `curlCode` is curl's result once done (none when cut short by a stall or stop).
  AttemptResult Result(std::optional<int> curlCode, bool stalled, bool stopped, long receiveTimeoutMs) const;

 private:
  std::unique_ptr<TransferState> ex_;
  EasyHandle easy_;  // declared last, gone first: curl points into ex_
};

AttemptResult RunAttempt(CURLM* multi, const AttemptSpec& plan, const TaskParam& param, BodySink& sink,
                         const std::atomic<bool>& stop);

}  // namespace lecdl
