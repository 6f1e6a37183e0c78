#pragma once

// How every connection of the program is made, chosen once by the face that starts it (the
// command line's --proxy and --timeout): page fetches, the counter and the download engine all
// read it, so each libcurl handle is set up the same way.

#include <string>

#include "net/curl_handles.h"

namespace lecdl {

struct NetworkOptions {
  // "" : the proxy variables of the environment (http_proxy, https_proxy, all_proxy, no_proxy and
  // their upper-case forms as libcurl reads them); otherwise this proxy for every request
  // (no_proxy still applies).
  std::string proxy;
  // No proxy at all, whatever `proxy` and the variables say (--no-proxy, --proxy "").
  bool noProxy = false;
  // > 0: no page fetch (series, address, search pages, the counter, the status text) takes longer.
  long pageTimeoutMs = 0;
};

void SetNetworkOptions(const NetworkOptions& options);
NetworkOptions CurrentNetworkOptions();

struct RequestStart {
  bool httpsAllowed = true;  // false: plain http only, for the request and its redirects
  long maxRedirects = 10;    // 0: redirects are not followed
  // "host:port": this request's own proxy (plain http addresses only); else the program's
  // --proxy, else whatever the environment says.
  std::string requestProxy;
};

// What every request of ours starts from: its address, no signals (requests run on worker
// threads), http(s) only, redirects bounded and never from https down to http, and the proxy.
void StartRequest(CURL* handle, const std::string& url, const RequestStart& start = {});

// `ms` bounded by the page time-out when one is set (a bound of 0 or less counts as none).
long BoundedByPageTimeout(long ms);

}  // namespace lecdl
