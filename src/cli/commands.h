#pragma once

// The command line's commands over the core operations: list and search here, the commands that
// write files in download_commands.h.

#include <iosfwd>
#include <optional>
#include <string>

#include "app/hosts.h"
#include "app/settings_place.h"
#include "cli/translate.h"
#include "ops/episode_task.h"
#include "net/cancel_token.h"

namespace lecdl {

// What every command shares: the settings file, the hosts, the saved folders, the terminal, the run's cancel token,
// the download options.
struct CommandContext {
  Hosts hosts;
  std::string episodeDirectory;  // GBK, the saved LJ
  std::string seriesDirectory;   // GBK, the saved LJ1
  std::ostream& out;
  std::ostream& err;
  bool interactive = false;        // the error stream is a terminal
  CancelToken* cancel = nullptr;   // set by Ctrl-C
  // The engine's bounds as the options and the settings shape them (source and target unset;
  // the connections from --connections, else the settings), and --number.
  DownloadSettings download;
  bool quiet = false;              // -q: errors and the summary only
  SettingsChoice settings;         // the settings file in use, and why
};

enum class Display;
// How the terminal form shows a run: quiet, a live line on a terminal, or plain lines.
Display DisplayOf(const CommandContext& context);

struct RangeOption {
  std::string first;
  std::string last;
};

// "A-B", "A-" (to the end) or "-B" (from the first) as the two range boxes; nullopt for anything
// else, a position of 0, or A after B.
std::optional<RangeOption> ParseRange(const std::string& text);
// What a bad --range is told.
inline constexpr const char* kRangeForms =
    TrMark("--range takes A-B, A- (to the end) or -B (from the first), positions counted from 1");

// The series address a command was given (GBK): a series address as typed, or the address of a
// series id.
std::string SeriesAddressArgument(const std::string& utf8Argument, const Hosts& hosts);
// What the command line says of an argument that is no series address.
std::string NotASeriesAddressText(const Hosts& hosts);

// `jobs`: episodes resolved at the same time (1: one after another). `json`: JSON Lines records.
int ListCommand(const CommandContext& context, const std::string& url, const std::optional<RangeOption>& range,
                int jobs, bool json);

int SearchCommand(const CommandContext& context, const std::string& keyword, const std::string& field, bool json);

}  // namespace lecdl
