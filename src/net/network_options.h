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
  // > 0: no page fetch (series, address, search pages, the counter, the status text) takes longer.
  long pageTimeoutMs = 0;
};

void SetNetworkOptions(const NetworkOptions& options);
NetworkOptions CurrentNetworkOptions();

// Sets the handle's proxy: `requestProxy` ("host:port", plain http addresses only) when the
// request names one, else the program's --proxy, else whatever the environment says.
void ApplyNetworkProxy(CURL* handle, const std::string& url, const std::string& requestProxy = {});

// `ms` bounded by the page time-out when one is set (a bound of 0 or less counts as none).
long BoundedByPageTimeout(long ms);

}  // namespace lecdl
