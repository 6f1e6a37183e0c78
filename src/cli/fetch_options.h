#pragma once

// The options of every command that fetches: how requests are shown (-v), paced (--limit-rate),
// retried (--retries), bounded in time (--timeout) and routed (--proxy, --no-proxy). Taken from the command
// line here, handed to the network layer and to the download engine's task.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "cli/translate.h"
#include "engine/task_param.h"

namespace CLI {
class App;
}

namespace lecdl {

struct FetchOptions {
  bool verbose = false;
  std::optional<std::string> limitRate;  // as typed; none: no limit
  int retries = -1;       // -1: the engine's own count
  double timeoutSeconds = 0;  // 0: the built-in bounds
  // None: the proxy variables of the environment; "": no proxy at all, as --no-proxy.
  std::optional<std::string> proxy;
  bool noProxy = false;
};

// Registers the options on the program, so they are taken before or after the command.
void AddFetchOptions(CLI::App& app, FetchOptions& options);

// False for --no-proxy given with a --proxy that names one: the two say opposite things.
bool ProxyOptionsAgree(const FetchOptions& options);
inline constexpr const char* kProxyConflict =
    TrMark("lecdl: --no-proxy and --proxy URL say opposite things: give one");

// "500k", "2M", "1G" (multiples of 1024, either letter case) or plain bytes, per second; nullopt
// for anything else, for 0, and for more than any link carries.
std::optional<std::int64_t> ParseRate(std::string_view text);

// What a bad --limit-rate is told.
inline constexpr const char* kRateForms =
    "--limit-rate takes bytes a second, a whole number with an optional k, M or G (1024 multiples): 500k, 2M";

// Sets up the network layer for the run: the proxy, the page time-out and, with -v, one line per
// request and per answer on `err`. Undone by the returned guard's end.
class NetworkSetUp {
 public:
  NetworkSetUp(const FetchOptions& options, std::ostream& err);
  ~NetworkSetUp();
  NetworkSetUp(const NetworkSetUp&) = delete;
  NetworkSetUp& operator=(const NetworkSetUp&) = delete;
};

// The engine's task as the options shape it: speed limit, retries, connect and stall bounds.
// `rate` is the parsed --limit-rate.
void ApplyToTask(const FetchOptions& options, std::int64_t rate, TaskParam& task);

}  // namespace lecdl
