#include "net/network_options.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace lecdl {

namespace {

std::mutex optionsMutex;
NetworkOptions options;

}  // namespace

void SetNetworkOptions(const NetworkOptions& next) {
  std::lock_guard lock(optionsMutex);
  options = next;
}

NetworkOptions CurrentNetworkOptions() {
  std::lock_guard lock(optionsMutex);
  return options;
}

void ApplyNetworkProxy(CURL* handle, const std::string& url, const std::string& requestProxy) {
  if (!requestProxy.empty() && url.starts_with("http://")) {
    // A request's own proxy is meant for that request: no variable may send it elsewhere.
    const std::string proxy = "http://" + requestProxy;
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
    return;
  }
  const std::string proxy = CurrentNetworkOptions().proxy;
  // Left unset, libcurl reads the proxy variables itself, with its own rules for their letter
  // case (only lower-case http_proxy, against CGI header injection).
  if (!proxy.empty()) curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
}

long BoundedByPageTimeout(long ms) {
  const long bound = CurrentNetworkOptions().pageTimeoutMs;
  if (bound <= 0) return ms;
  return ms > 0 ? std::min(ms, bound) : bound;
}

}  // namespace lecdl
