#include "engine/http_attempt.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/rate_limit.h"
#include "engine/retry_pause.h"
#include "net/curl_cause.h"
#include "net/low_speed_watch.h"
#include "net/multi_drive.h"
#include "net/network_options.h"
#include "net/request_watch.h"

namespace lecdl {

using Clock = std::chrono::steady_clock;

struct TransferState {
  BodySink* sink = nullptr;
  RateLimit* rateLimit = nullptr;
  ResponseHead head;
  bool headDelivered = false;
  bool httpError = false;
  bool sinkRefused = false;
  bool headerTooLong = false;
  Clock::time_point lastActivity = Clock::now();
  // When the first byte of the header blocks came (a redirect's end starts the count again), and
  // how many header bytes came since.
  std::optional<Clock::time_point> headerStart;
  size_t headerBytes = 0;
  long headerBoundMs = kMaxAnswerHeaderMs;
  curl_slist* headerLines = nullptr;  // If-Range
  std::int64_t received = 0;  // header and body bytes, for the low-speed watch
  std::optional<LowSpeedWatch> watch;
  bool tooSlow = false;
  long lowSpeedBytes = 0;
  long lowSpeedWindowMs = 0;
  std::string range;  // kept for curl
  std::string method;  // for the request watch
  std::string url;
};

namespace {

// Large enough that a fast line costs few write calls; the task's block size only raises it.
constexpr long kMinBufferBytes = 256 * 1024;
constexpr long kMaxBufferBytes = 512 * 1024;
constexpr long kLeastCurlBufferBytes = 1024;  // curl takes no smaller receive buffer

bool IsRedirect(long status) { return status >= 300 && status < 400 && status != 304; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::int64_t ParseNumber(std::string_view text) {
  std::int64_t value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// "bytes a-b/total" or "bytes */total".
void ParseContentRange(std::string_view value, ResponseHead& head) {
  if (!value.starts_with("bytes")) return;
  value = Trim(value.substr(5));
  const size_t slash = value.find('/');
  if (slash == std::string_view::npos) return;
  const std::string_view range = value.substr(0, slash);
  const std::string_view total = Trim(value.substr(slash + 1));
  head.rangeTotal = total == "*" ? -1 : ParseNumber(total);
  const size_t dash = range.find('-');
  if (dash != std::string_view::npos) head.rangeStart = ParseNumber(Trim(range.substr(0, dash)));
}

std::string MediaType(std::string_view value) { return Lower(Trim(value.substr(0, value.find(';')))); }

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& ex = *static_cast<TransferState*>(user);
  const size_t bytes = size * count;
  ex.lastActivity = Clock::now();
  ex.received += static_cast<std::int64_t>(bytes);
  if (!ex.headerStart) ex.headerStart = ex.lastActivity;
  if (!ex.headDelivered) {
    ex.headerBytes += bytes;
    if (ex.headerBytes > kMaxAnswerHeaderBytes) {
      ex.headerTooLong = true;
      return 0;
    }
  }
  const std::string_view line = Trim(std::string_view(data, bytes));
  if (std::string_view(data, bytes).starts_with("HTTP/")) {
    ex.head = ResponseHead{};
    const size_t space = line.find(' ');
    if (space != std::string_view::npos) {
      const std::string_view rest = line.substr(space + 1);
      ex.head.status = static_cast<long>(ParseNumber(rest.substr(0, std::min<size_t>(3, rest.size()))));
    }
    return bytes;
  }
  if (!line.empty()) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return bytes;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (SameName(name, "Content-Length")) {
      ex.head.contentLength = ParseNumber(value);
      ex.head.badLength = ex.head.contentLength < 0;
    } else if (SameName(name, "Content-Encoding")) {
      ex.head.contentEncoding = Lower(value);
    } else if (SameName(name, "ETag")) {
      ex.head.etag = value;
    } else if (SameName(name, "Last-Modified")) {
      ex.head.lastModified = value;
    } else if (SameName(name, "Content-Range")) {
      ParseContentRange(value, ex.head);
    } else if (SameName(name, "Retry-After")) {
      ex.head.retryAfterSeconds = ParseRetryAfter(value);
    } else if (SameName(name, "Accept-Ranges")) {
      ex.head.acceptsRanges = SameName(value, "bytes");
    } else if (SameName(name, "Content-Type")) {
      ex.head.contentType = MediaType(value);
    }
    return bytes;
  }
  // End of a header block: interim (1xx) and redirect blocks are followed by another.
  const long status = ex.head.status;
  if (status < 200) return bytes;
  if (IsRedirect(status)) {
    // curl follows it: the next block is another server's answer, with a bound of its own.
    ex.headerStart.reset();
    ex.headerBytes = 0;
    return bytes;
  }
  if (status >= 300) {
    ex.httpError = true;
    return 0;  // the error body is of no use
  }
  if (ex.headDelivered) return bytes;  // trailers
  ex.headDelivered = true;
  if (!ex.sink->OnHead(ex.head)) {
    ex.sinkRefused = true;
    return 0;
  }
  return bytes;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& ex = *static_cast<TransferState*>(user);
  const size_t bytes = size * count;
  ex.lastActivity = Clock::now();
  ex.received += static_cast<std::int64_t>(bytes);
  if (!ex.headDelivered || !ex.sink->OnData(data, bytes)) {
    ex.sinkRefused = true;
    return 0;
  }
  if (ex.rateLimit != nullptr) ex.rateLimit->Take(bytes);
  return bytes;
}

void Configure(CURL* h, const AttemptSpec& plan, const TaskParam& param, TransferState& ex) {
  StartRequest(h, plan.url);
  // The bytes on disk must be the resource's own, not a decoded form of it.
  curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  if (param.connectTimeoutMs > 0) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, param.connectTimeoutMs);
  long bufferBytes = std::clamp(param.blockSize, kMinBufferBytes, kMaxBufferBytes);
  // Under a speed limit, deliveries of a fraction of a second's worth keep the pace even.
  if (plan.rateLimit != nullptr && plan.rateLimit->On()) {
    const auto share = static_cast<long>(std::min<std::int64_t>(plan.rateLimit->BytesPerSecond() / 8, bufferBytes));
    bufferBytes = std::max(kLeastCurlBufferBytes, share);
  }
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, bufferBytes);
  if (plan.headOnly) curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  if (plan.rangeFrom > 0 || plan.rangeTo >= 0) {
    ex.range = std::to_string(plan.rangeFrom) + "-" + (plan.rangeTo >= 0 ? std::to_string(plan.rangeTo) : "");
    curl_easy_setopt(h, CURLOPT_RANGE, ex.range.c_str());
    if (!plan.ifRange.empty() && !plan.headOnly) {
      ex.headerLines = curl_slist_append(nullptr, ("If-Range: " + plan.ifRange).c_str());
      curl_easy_setopt(h, CURLOPT_HTTPHEADER, ex.headerLines);
    }
  }
  ex.headerBoundMs = std::min(std::max(1L, param.receiveTimeoutMs), kMaxAnswerHeaderMs);
  ex.lowSpeedBytes = param.lowSpeedBytes;
  ex.lowSpeedWindowMs = param.lowSpeedWindowMs;
  ex.watch.emplace(param.lowSpeedBytes, std::chrono::milliseconds(param.lowSpeedWindowMs), Clock::now());
  ex.rateLimit = plan.headOnly ? nullptr : plan.rateLimit;
  ex.method = plan.headOnly ? "HEAD" : "GET";
  ex.url = plan.url;
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &ex);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &ex);
}

}  // namespace

std::string ResponseHead::Validator() const {
  if (!etag.empty() && !etag.starts_with("W/")) return etag;  // a weak one may not ask for a range
  return lastModified;
}

bool IsWebPage(std::string_view contentType) {
  return contentType == "text/html" || contentType == "application/xhtml+xml";
}

HttpTransfer::HttpTransfer(const AttemptSpec& plan, const TaskParam& param, BodySink& sink)
    : ex_(std::make_unique<TransferState>()) {
  ex_->sink = &sink;
  EasyHandle easy(curl_easy_init());
  if (!easy) return;
  Configure(easy.get(), plan, param, *ex_);
  easy_ = std::move(easy);
  if (RequestsWatched()) ReportRequest({RequestEvent::Kind::Sent, ex_->method, ex_->url, ex_->range, 0, {}});
}

HttpTransfer::~HttpTransfer() {
  easy_.reset();  // curl points at the header lines
  curl_slist_free_all(ex_->headerLines);
}

Clock::time_point HttpTransfer::LastActivity() const {
  if (ex_->rateLimit == nullptr) return ex_->lastActivity;
  return std::max(ex_->lastActivity, ex_->rateLimit->LastWaitEnd());
}

bool HttpTransfer::TooSlow(Clock::time_point now) {
  if (!ex_->tooSlow && ex_->watch) ex_->tooSlow = ex_->watch->TooSlow(now, ex_->received);
  return ex_->tooSlow;
}

bool HttpTransfer::Stalled(long receiveTimeoutMs) {
  const Clock::time_point now = Clock::now();
  return now >= StallsAt(receiveTimeoutMs) || TooSlow(now);
}

Clock::time_point HttpTransfer::StallsAt(long receiveTimeoutMs) const {
  const Clock::time_point silent = LastActivity() + std::chrono::milliseconds(std::max(1L, receiveTimeoutMs));
  if (ex_->headDelivered || !ex_->headerStart) return silent;
  return std::min(silent, *ex_->headerStart + std::chrono::milliseconds(ex_->headerBoundMs));
}

AttemptResult HttpTransfer::Result(std::optional<int> curlCode, bool stalled, bool stopped,
                                   long receiveTimeoutMs) const {
  const TransferState& ex = *ex_;
  AttemptResult result;
  result.head = ex.head;
  if (stopped) {
    result.end = AttemptEnd::Stopped;
    result.cause = CauseCode::Stopped;
  } else if (stalled && ex.tooSlow) {
    result.end = AttemptEnd::Stalled;
    result.cause = {CauseCode::TooSlow, {std::to_string(ex.lowSpeedBytes), std::to_string(ex.lowSpeedWindowMs / 1000)}};
  } else if (stalled && !ex.headDelivered && ex.headerStart) {
    result.end = AttemptEnd::Stalled;
    result.cause = {CauseCode::HeaderTooSlow, {std::to_string(ex.headerBoundMs)}};
  } else if (stalled) {
    result.end = AttemptEnd::Stalled;
    result.cause = {CauseCode::NoData, {std::to_string(receiveTimeoutMs)}};
  } else if (ex.headerTooLong) {
    result.end = AttemptEnd::HttpError;
    result.cause = {CauseCode::HeaderTooLarge, {std::to_string(kMaxAnswerHeaderBytes >> 10)}};
  } else if (IsRedirect(ex.head.status) && !ex.headDelivered &&
             (ex.sinkRefused || (curlCode && (*curlCode == CURLE_OK || *curlCode == CURLE_UNSUPPORTED_PROTOCOL ||
                                              *curlCode == CURLE_URL_MALFORMAT)))) {
    // curl follows every redirect that names where to go, skipping its body: this one named
    // nothing it could use, and its body came as if it were the answer.
    result.end = AttemptEnd::HttpError;
    result.cause = {CauseCode::RedirectWithoutPlace, {std::to_string(ex.head.status)}};
  } else if (ex.httpError) {
    result.end = AttemptEnd::HttpError;
    result.cause = {CauseCode::HttpStatus, {std::to_string(ex.head.status)}};
  } else if (ex.sinkRefused) {
    result.end = AttemptEnd::SinkRefused;
  } else if (curlCode && *curlCode == CURLE_OK && !ex.headDelivered) {
    // A final answer that is neither a success nor a redirect curl could follow.
    result.end = AttemptEnd::HttpError;
    result.cause = {CauseCode::HttpStatus, {std::to_string(ex.head.status)}};
  } else if (curlCode && *curlCode == CURLE_OK) {
    result.end = AttemptEnd::Complete;
  } else if (curlCode && ex.head.status == 0 &&
             (*curlCode == CURLE_UNSUPPORTED_PROTOCOL || *curlCode == CURLE_WEIRD_SERVER_REPLY)) {
    // Bytes came, but no status line of HTTP: curl refuses what would be read as HTTP/0.9.
    result.end = AttemptEnd::HttpError;
    result.cause = CauseCode::NotHttp;
  } else {
    result.end = AttemptEnd::NetError;
    result.cause = curlCode ? CurlCause(*curlCode) : Cause(CauseCode::CutShort);
  }
  if (RequestsWatched()) {
    ReportRequest({RequestEvent::Kind::Answered, ex.method, ex.url, ex.range, ex.head.status, result.cause});
  }
  return result;
}

AttemptResult RunAttempt(CURLM* multi, const AttemptSpec& plan, const TaskParam& param, BodySink& sink,
                         const std::atomic<bool>& stop) {
  HttpTransfer transfer(plan, param, sink);
  AttemptResult result;
  CURL* easy = transfer.Handle();
  if (easy == nullptr) {
    result.cause = CauseCode::CannotCreateTransfer;
    return result;
  }

  DriveHooks hooks;
  hooks.cancelled = [&stop] { return stop.load(); };
  // No byte for the receive time-out, a header block past its bound or a trickle below the
  // low-speed bound ends the exchange; the wait never outlasts what is left.
  hooks.turn = [&transfer, &param](std::chrono::milliseconds& wait) {
    if (transfer.Stalled(param.receiveTimeoutMs)) return false;
    const auto left = transfer.StallsAt(param.receiveTimeoutMs) - Clock::now();
    wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(left));
    return true;
  };
  const DriveResult drive = DriveTransfer(multi, easy, hooks);
  if (drive.end == DriveEnd::NotStarted) {
    result.cause = CauseCode::CannotStartTransfer;
    return result;
  }
  std::optional<int> done;
  if (drive.end == DriveEnd::Done) done = drive.curlCode;
  const bool stalled = drive.end == DriveEnd::CutByTurn;
  const bool stopped = drive.end == DriveEnd::Cancelled;
  return transfer.Result(done, stalled, stopped, param.receiveTimeoutMs);
}

}  // namespace lecdl
