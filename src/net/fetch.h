#pragma once

// One HTTP(S) request with browser-like default headers, over libcurl. Never fails loudly: a
// failure of any kind gives an empty body.

#include <string>
#include <string_view>

#include "net/cancel_token.h"
#include "text/cause.h"

namespace lecdl {

class FetchSession;

enum class HttpMethod { Get, Post };

// Bounds that keep a broken, slow or hostile server from hanging the program or filling memory.
// Each ends the fetch with what was received so far.
struct FetchLimits {
  long connectTimeoutMs = 30'000;
  long totalTimeoutMs = 5 * 60'000;
  // Too slow: fewer than lowSpeedBytes (headers and body) arrived in some lowSpeedWindowMs, a
  // window that slides over the whole fetch, so bursts spaced wider than it still end the fetch.
  long lowSpeedBytes = 1024;
  long lowSpeedWindowMs = 60'000;
  size_t maxBodyBytes = 64u << 20;  // a longer body is cut at this size
  // A time or speed bound of 0 or less is off (the connect time-out is then libcurl's own).
};

struct FetchRequest {
  std::string url;
  HttpMethod method = HttpMethod::Get;
  std::string postText;   // POST body when postBytes is empty
  std::string postBytes;  // POST body; takes precedence over postText
  // A caller-held cookie jar ("a=1; b=2"). Its presence alone (even when empty) switches the
  // process-wide cookie store off, sends the jar and merges the received cookies into it.
  std::string* cookies = nullptr;
  std::string extraHeaders;  // lines joined by "\r\n", no line end after the last
  bool noRedirect = false;
  std::string* proxy = nullptr;  // "host:port" of an HTTP proxy, used for http:// addresses
  FetchLimits limits;
  FetchSession* session = nullptr;  // fetch over the session's kept connection (net/fetch_session.h)
  const CancelToken* cancel = nullptr;  // the run's token: the fetch ends within 0.5 s of it
};

// How a fetch ended.
enum class FetchEnd {
  Complete,   // the whole answer arrived with a status below 400
  Failed,     // nothing usable: no connection, no answer, a status of 400 or more, a bad address
  CutShort,   // the body came in part: a bound (size, speed, total time) or the connection ended it
  Cancelled,  // the run was cancelled
};

struct FetchResult {
  std::string receivedCookies;  // name=value of every Set-Cookie line, joined by "; "
  std::string location;         // last "Location:" value, else the whole rawHeaders
  std::string rawHeaders;       // status line first, lines ended by "\r\n"
  FetchEnd end = FetchEnd::Failed;
  long status = 0;    // of the last response; 0 when none came
  Cause cause;  // why it did not complete; none when complete
};

inline constexpr std::string_view DefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; 482TZ; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; "
    ".NET CLR 3.5.21022)";

// Performs the request and returns the body bytes (possibly holding zero bytes).
std::string WebFetch(const FetchRequest& request, FetchResult& result);
std::string WebFetch(const FetchRequest& request);

// A plain GET with every option at its default: the body up to its first zero byte, with how the
// fetch ended. With a session, over the connection it keeps.
struct FetchedPage {
  std::string text;
  FetchEnd end = FetchEnd::Failed;
  long status = 0;
  Cause cause;  // none when complete
};
FetchedPage FetchPage(std::string_view address, FetchSession* session = nullptr, const CancelToken* cancel = nullptr);

// Lower-cased host of an address, with ":port" only when withPort is set.
std::string UrlHost(std::string_view address, bool withPort = false);
// The port to connect to: the one in the address, else 443 for https and 80 otherwise.
int UrlPort(std::string_view address);
// The path sent in the request line, beginning with "/", query string included.
std::string UrlPath(std::string_view address);
// The trimmed text after the first ":" of a header line; "" without one.
std::string HeaderValue(std::string_view line);

}  // namespace lecdl
