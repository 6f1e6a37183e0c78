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

namespace {

void ApplyNetworkProxy(CURL* handle, const std::string& url, const std::string& requestProxy) {
  if (!requestProxy.empty() && url.starts_with("http://")) {
    // A request's own proxy is meant for that request: no variable may send it elsewhere.
    const std::string proxy = "http://" + requestProxy;
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
    return;
  }
  const NetworkOptions network = CurrentNetworkOptions();
  if (network.noProxy) {
    // An empty proxy is libcurl's "none", the variables' included; "*" keeps no_proxy in step.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    return;
  }
  const std::string& proxy = network.proxy;
  // Left unset, libcurl reads the proxy variables itself, with its own rules for their letter
  // case (only lower-case http_proxy, against CGI header injection).
  if (!proxy.empty()) curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
}

}  // namespace

void StartRequest(CURL* handle, const std::string& url, const RequestStart& start) {
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  if (start.httpsAllowed) {
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // http may be redirected up to https; an https request is never led down to plain http.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, url.starts_with("https://") ? "https" : "http,https");
  } else {
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  }
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, start.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, start.maxRedirects);
  ApplyNetworkProxy(handle, url, start.requestProxy);
}


long BoundedByPageTimeout(long ms) {
  const long bound = CurrentNetworkOptions().pageTimeoutMs;
  if (bound <= 0) return ms;
  return ms > 0 ? std::min(ms, bound) : bound;
}

}  // namespace lecdl
