#pragma once

// The command line's commands over the core operations: list and search here, the commands that
// write files in download_commands.h.

#include <iosfwd>
#include <optional>
#include <string>

#include "app/hosts.h"
#include "net/cancel_token.h"

namespace lecdl {

// What every command shares: the hosts, the saved folders, the terminal, the run's cancel token.
struct CommandContext {
  Hosts hosts;
  std::string episodeDirectory;  // GBK, the saved LJ
  std::string seriesDirectory;   // GBK, the saved LJ1
  std::ostream& out;
  std::ostream& err;
  bool interactive = false;        // the error stream is a terminal
  CancelToken* cancel = nullptr;   // set by Ctrl-C
  int connections = 1;             // per download (--connections or the settings)
};

struct RangeOption {
  std::string first;
  std::string last;
};

// "A-B" split into the two range boxes; nullopt when it is not digits, "-", digits.
std::optional<RangeOption> ParseRange(const std::string& text);

// `jobs`: episodes resolved at the same time (1: one after another).
int ListCommand(const CommandContext& context, const std::string& url, const std::optional<RangeOption>& range,
                int jobs);

int SearchCommand(const CommandContext& context, const std::string& keyword, const std::string& field);

}  // namespace lecdl
