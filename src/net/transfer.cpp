// The libcurl side of a fetch: process-wide set-up, the shared cookie store, one easy handle per
// transfer or the one a session keeps.

#include "net/transfer.h"

#include "net/curl_cause.h"
#include "net/curl_handles.h"
#include "net/curl_init.h"
#include "net/low_speed_watch.h"
#include "net/multi_drive.h"
#include "net/network_options.h"
#include "net/request_watch.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <string_view>

namespace lecdl {

namespace {

constexpr long kMaxRedirects = 20;

// The cookie store of every fetch that holds no jar of its own, shared like a browser's.
class SharedCookieStore {
 public:
  // Created on first use and kept until the process ends: cookies outlive every single fetch.
  static CURLSH* Handle() {
    static SharedCookieStore* const store = new SharedCookieStore();
    return store->share_;
  }

 private:
  SharedCookieStore() : share_(curl_share_init()) {
    if (share_ == nullptr) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &SharedCookieStore::Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &SharedCookieStore::Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }

  std::mutex& MutexFor(curl_lock_data data) {
    const auto index = static_cast<size_t>(data);
    return mutexes_[index < mutexes_.size() ? index : 0];
  }
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<SharedCookieStore*>(self)->MutexFor(data).lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<SharedCookieStore*>(self)->MutexFor(data).unlock();
  }

  CURLSH* share_;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

bool CurlAcceptsUrl(const std::string& url) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return false;
  const CURLUcode code = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
  curl_url_cleanup(parsed);
  return code == CURLUE_OK;
}

struct Sink {
  size_t maxBody = 0;
  TransferOutcome out;
  bool headerBlockDone = false;
  bool bodyFull = false;
  std::int64_t received = 0;  // header and body bytes, for the low-speed watch
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const size_t bytes = size * count;
  sink.received += static_cast<std::int64_t>(bytes);
  const size_t room = sink.maxBody - std::min(sink.maxBody, sink.out.body.size());
  const size_t taken = std::min(bytes, room);
  sink.out.body.append(data, taken);
  if (taken < bytes) sink.bodyFull = true;
  return taken;  // short of `bytes`: curl ends the transfer, the body is full
}

// curl reports the header lines of every response (redirects, 1xx); only the last block counts.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const size_t bytes = size * count;
  sink.received += static_cast<std::int64_t>(bytes);
  std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) {
    sink.out.headers.clear();
    sink.out.headersTooLong = false;
    sink.headerBlockDone = false;
  }
  if (sink.headerBlockDone) return bytes;  // trailers after a chunked body
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) sink.headerBlockDone = true;
  if (sink.out.headersTooLong) return bytes;
  if (sink.out.headers.size() + line.size() + 2 > kMaxHeaderBlockBytes) {
    sink.out.headersTooLong = true;
    sink.out.headers.clear();
  } else {
    sink.out.headers.append(line).append("\r\n");
  }
  return bytes;
}

HeaderList BuildHeaderList(const TransferSpec& plan) {
  curl_slist* list = nullptr;
  auto append = [&list](const std::string& line) {
    if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
  };
  for (const std::string& line : plan.headerLines) append(line);
  // Lines with an empty value keep curl from adding its own: the request carries only the
  // Accept the caller's header text asks for, and a POST is sent without waiting for "100".
  append("Accept:");
  // Decoding is on (see RunTransfer), but nothing is asked for: the request stays as it is.
  append("Accept-Encoding:");
  if (plan.post) append("Expect:");
  return HeaderList(list);
}

// The speed bound is ours (LowSpeedWatch); curl keeps the connect and total bounds.
// The program's page time-out (--timeout) lowers both.
void ApplyLimits(CURL* easy, const FetchLimits& limits) {
  const long connectMs = BoundedByPageTimeout(limits.connectTimeoutMs);
  const long totalMs = BoundedByPageTimeout(limits.totalTimeoutMs);
  if (connectMs > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
  if (totalMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs);
}

enum class Cut { None, Cancelled, TooSlow };

// Drives the one transfer on `multi` to its end, watching the cancel token and the speed bound.
// curl's result code, unless the loop cut the transfer.
std::optional<CURLcode> Drive(CURLM* multi, CURL* easy, const TransferSpec& plan, const Sink& sink, Cut& cut) {
  LowSpeedWatch watch(plan.limits.lowSpeedBytes, std::chrono::milliseconds(plan.limits.lowSpeedWindowMs),
                      LowSpeedWatch::Clock::now());
  DriveHooks hooks;
  hooks.cancelled = [&plan] {
    return IsCancelled(plan.cancel) || (plan.session != nullptr && plan.session->Stopped());
  };
  hooks.turn = [&watch, &sink](std::chrono::milliseconds&) {
    return !watch.TooSlow(LowSpeedWatch::Clock::now(), sink.received);
  };
  const DriveResult result = DriveTransfer(multi, easy, hooks);
  switch (result.end) {
    case DriveEnd::Done: return static_cast<CURLcode>(result.curlCode);
    case DriveEnd::Cancelled: cut = Cut::Cancelled; return std::nullopt;
    case DriveEnd::CutByTurn: cut = Cut::TooSlow; return std::nullopt;
    case DriveEnd::NotStarted: return CURLE_FAILED_INIT;
    case DriveEnd::MultiError: return std::nullopt;
  }
  return std::nullopt;
}

// How the transfer ended, for the caller and in words for the user.
void Judge(CURL* easy, const TransferSpec& plan, Sink& sink, std::optional<CURLcode> code, Cut cut) {
  TransferOutcome& out = sink.out;
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  out.status = status;
  // A body that has begun is worth its part; before it, nothing came that could be used.
  const bool bodyBegan = sink.headerBlockDone && status > 0 && status < 400;
  if (cut == Cut::Cancelled) {
    out.end = FetchEnd::Cancelled;
    out.cause = CauseCode::Cancelled;
  } else if (status >= 400) {
    out.end = FetchEnd::Failed;
    out.cause = {CauseCode::HttpStatus, {std::to_string(status)}};
  } else if (cut == Cut::TooSlow) {
    out.end = bodyBegan ? FetchEnd::CutShort : FetchEnd::Failed;
    out.cause = {CauseCode::TooSlow,
                 {std::to_string(plan.limits.lowSpeedBytes), std::to_string(plan.limits.lowSpeedWindowMs / 1000)}};
  } else if (sink.bodyFull) {
    out.end = FetchEnd::CutShort;
    out.cause = {CauseCode::PageTooLarge, {std::to_string(plan.limits.maxBodyBytes >> 20)}};
  } else if (code && *code == CURLE_OK) {
    out.end = FetchEnd::Complete;
  } else {
    out.end = bodyBegan ? FetchEnd::CutShort : FetchEnd::Failed;
    out.cause = code ? CurlCause(*code) : Cause(CauseCode::TransferNotStarted);
  }
}

void ReportSent(const TransferSpec& plan) {
  if (!RequestsWatched()) return;
  ReportRequest({RequestEvent::Kind::Sent, plan.post ? "POST" : "GET", plan.url, {}, 0, {}});
}

void ReportAnswered(const TransferSpec& plan, const TransferOutcome& out) {
  if (!RequestsWatched()) return;
  ReportRequest({RequestEvent::Kind::Answered, plan.post ? "POST" : "GET", plan.url, {}, out.status, out.cause});
}

}  // namespace

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::optional<TransferOutcome> RunTransfer(const TransferSpec& plan) {
  InitCurlOnce();
  if (!CurlAcceptsUrl(plan.url)) return std::nullopt;
  if ((plan.session != nullptr && plan.session->Stopped()) || IsCancelled(plan.cancel)) return std::nullopt;
  EasyHandle owned;
  CURL* h = plan.session != nullptr ? plan.session->Handle() : nullptr;
  if (h != nullptr) {
    // Forgets the last transfer's options and keeps its open connections. The reset would drop
    // the cookie engine's list of files without freeing it; emptying it first frees it, and
    // leaves the shared store's cookies alone.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, static_cast<char*>(nullptr));
    curl_easy_reset(h);
  } else {
    owned.reset(curl_easy_init());
    if (!owned) return std::nullopt;
    h = owned.get();
  }

  Sink sink;
  sink.maxBody = plan.limits.maxBodyBytes;
  const HeaderList headers = BuildHeaderList(plan);

  StartRequest(h, plan.url,
               {.maxRedirects = plan.followRedirects ? kMaxRedirects : 0,
                .requestProxy = plan.proxy != nullptr ? *plan.proxy : std::string()});
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);  // the path goes out as the address spells it
  curl_easy_setopt(h, CURLOPT_USERAGENT, plan.agent.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // A page sent compressed although nothing asked for it is decoded (every encoding curl knows;
  // the header list removes the Accept-Encoding this would add). The body bound counts decoded
  // bytes, so a small compressed answer cannot grow past it.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  // A kept handle may still hold the store from its last transfer: set or clear it every time.
  curl_easy_setopt(h, CURLOPT_SHARE, plan.sharedCookieStore ? SharedCookieStore::Handle() : nullptr);
  if (plan.sharedCookieStore) curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // cookie engine on, no file read
  if (plan.post && plan.body != nullptr) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(plan.body->size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, plan.body->data());
  }
  ApplyLimits(h, plan.limits);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);

  // The session's multi handle keeps its connections from one fetch to the next.
  MultiHandle ownedMulti;
  CURLM* multi = plan.session != nullptr ? plan.session->Multi() : nullptr;
  if (multi == nullptr) {
    ownedMulti.reset(curl_multi_init());
    multi = ownedMulti.get();
  }
  if (multi == nullptr) return std::nullopt;
  // Whatever the outcome, the caller gets what arrived, with how it ended.
  Cut cut = Cut::None;
  ReportSent(plan);
  const std::optional<CURLcode> code = Drive(multi, h, plan, sink, cut);
  Judge(h, plan, sink, code, cut);
  ReportAnswered(plan, sink.out);
  return std::move(sink.out);
}

}  // namespace lecdl
