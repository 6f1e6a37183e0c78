#include "cli/fetch_options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>

#include "cli/core_texts.h"
#include "cli/error_line.h"
#include "cli/translate.h"
#include "net/network_options.h"
#include "net/request_watch.h"

namespace lecdl {

namespace {

// Far beyond any link; keeps the arithmetic of the limit clear of overflow.
constexpr std::int64_t kMostBytesPerSecond = std::int64_t{1} << 40;

// "> GET URL" when a request goes out, "< STATUS URL" when it is answered, with the cause when
// it did not complete.
void PrintRequest(std::ostream& err, const RequestEvent& event) {
  // Built whole first: written under the error stream's lock, after the live line is erased.
  std::ostringstream line;
  if (event.kind == RequestEvent::Kind::Sent) {
    line << "> " << event.method << ' ' << event.url;
    if (!event.range.empty()) line << " [bytes " << event.range << ']';
  } else {
    line << "< ";
    if (event.status > 0) line << event.status;
    else line << Tr("no answer");
    line << ' ' << event.method << ' ' << event.url;
    if (event.cause && event.cause.code != CauseCode::HttpStatus) line << " (" << CauseText(event.cause) << ')';
  }
  line << '\n';
  WriteErrorText(err, line.str());
}

}  // namespace

void AddFetchOptions(CLI::App& app, FetchOptions& options) {
  app.add_flag("-v,--verbose", options.verbose, Tr("Show each request and its answer's status on standard error"));
  app.add_option("--limit-rate", options.limitRate,
                 Tr("Download at most RATE bytes a second (500k, 2M; k, M, G are multiples of 1024), "
                    "over all connections of a download together"))
      ->option_text("RATE");
  app.add_option("--retries", options.retries,
                 Tr("Try a download again at most N times after a dropped connection, a stall or a passing "
                    "server error (default 5)"))
      ->check(CLI::Range(0, 100))
      ->option_text("N");
  app.add_option("--timeout", options.timeoutSeconds,
                 Tr("A page fetch (series, address, search pages, the counter) takes at most SECONDS in all; "
                    "a download gives up a connection that takes SECONDS to connect or sends nothing for SECONDS "
                    "(then retries)"))
      ->check(CLI::Range(0.001, 86400.0))
      ->option_text("SECONDS");
  app.add_option("--proxy", options.proxy,
                 Tr("Proxy for every request, e.g. http://host:3128 (default: the http_proxy, https_proxy and "
                    "no_proxy variables; \"\": none)"))
      ->option_text("URL");
  app.add_flag("--no-proxy", options.noProxy, Tr("No proxy for any request, whatever the proxy variables say"));
}

bool ProxyOptionsAgree(const FetchOptions& options) {
  return !options.noProxy || !options.proxy || options.proxy->empty();
}

std::optional<std::int64_t> ParseRate(std::string_view text) {
  std::int64_t unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k': case 'K': unit = std::int64_t{1} << 10; break;
      case 'm': case 'M': unit = std::int64_t{1} << 20; break;
      case 'g': case 'G': unit = std::int64_t{1} << 30; break;
      default: break;
    }
    if (unit > 1) text.remove_suffix(1);
  }
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number <= 0) return std::nullopt;
  if (number > kMostBytesPerSecond / unit) return std::nullopt;
  return number * unit;
}

NetworkSetUp::NetworkSetUp(const FetchOptions& options, std::ostream& err) {
  NetworkOptions network;
  network.proxy = options.proxy.value_or(std::string());
  network.noProxy = options.noProxy || (options.proxy && options.proxy->empty());
  if (options.timeoutSeconds > 0) network.pageTimeoutMs = std::lround(options.timeoutSeconds * 1000);
  SetNetworkOptions(network);
  if (options.verbose) WatchRequests([&err](const RequestEvent& event) { PrintRequest(err, event); });
}

NetworkSetUp::~NetworkSetUp() {
  WatchRequests({});
  SetNetworkOptions({});
}

void ApplyToTask(const FetchOptions& options, std::int64_t rate, TaskParam& task) {
  task.speedLimitBytesPerSecond = rate;
  if (options.retries >= 0) task.maxRetries = options.retries;
  if (options.timeoutSeconds > 0) {
    const long ms = std::lround(options.timeoutSeconds * 1000);
    task.connectTimeoutMs = ms;
    task.receiveTimeoutMs = ms;
  }
}

}  // namespace lecdl
