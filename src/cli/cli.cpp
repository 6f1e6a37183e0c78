#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>

#include "app/connections.h"
#include "app/run_config.h"
#include "app/settings_place.h"
#include "app/version.h"
#include "cli/argument_check.h"
#include "cli/command.h"
#include "cli/core_texts.h"
#include "cli/download_commands.h"
#include "cli/fetch_options.h"
#include "cli/message_encoding.h"
#include "cli/message_pattern.h"
#include "cli/output_check.h"
#include "cli/translate.h"
#include "cli/usage_text.h"
#include "ops/page_order.h"
#include "os/console.h"

namespace lecdl {

namespace {

// The run's token: the first Ctrl-C (or SIGTERM) cancels the run, whose every wait ends within
// half a second; a download keeps its control file, so the same command resumes. A second one
// ends the program at once.
CancelToken interruptToken;
std::atomic<int> interrupts{0};
// What clears a live line when the program ends at once: an escape sequence, or spaces over it
// where the console reads no escapes. Made before any interrupt, written from the handler.
char clearLine[512];
unsigned clearLineSize = 0;

void Interrupted() {
  if (interrupts.fetch_add(1) > 0) {
    // Clears a live line, so the shell's prompt starts on an empty line.
    WriteErrorsNow(clearLine, clearLineSize);
    ExitNow(kExitInterrupted);
  }
  interruptToken.Cancel();
}

// The console closes, or the session ends: the run ends as on a first Ctrl-C, however many came
// before, as the process ends once it has (or when the system's time is up).
void Closed() { interruptToken.Cancel(); }

void CatchInterrupt() {
  interrupts.store(0);
  interruptToken.Reset();
  std::string clear;
  if (IsTerminal(StandardStream::Errors)) {
    const int columns = std::min<int>(TerminalColumns(StandardStream::Errors), sizeof clearLine - 2);
    clear = TerminalReadsEscapes(StandardStream::Errors)
                ? "\r\033[K"
                : "\r" + std::string(static_cast<size_t>(std::max(columns - 1, 0)), ' ') + "\r";
  }
  clear.copy(clearLine, sizeof clearLine);
  clearLineSize = static_cast<unsigned>(clear.size());
  OnInterrupt(Interrupted);
  OnClose(Closed);
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& errors) {
  ChooseMessageLanguage();
  // Messages in the terminal's code set; records on `out` stay UTF-8.
  MessageStream messages(errors, RunMessageCodeset());
  std::ostream& err = messages.stream();
  CLI::App app{Tr("lecdl: saves the lecture videos of a course series"), "lecdl"};
  // One syntax on every system: an argument that starts with / is a path, never an option
  // (the parser takes /name as an option on Windows unless told otherwise).
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", VersionText(), Tr("Print the version and exit"));
  std::string configPath;
  auto* configOption = app.add_option(
      "--config", configPath,
      TrFill("Settings file (default: ini.ini beside the program when it exists, else %s)", {UserSettingsPlace()}))
      ->option_text("FILE");
  bool quiet = false;
  app.add_flag("-q,--quiet", quiet, Tr("Errors and the summary only"));
  app.require_subcommand(1);
  app.fallthrough();  // --config, -q and the fetch options are taken after the command too
  FetchOptions fetchOptions;
  AddFetchOptions(app, fetchOptions);

  const std::vector<std::unique_ptr<Command>> commands = MakeCommands();
  for (const auto& command : commands) command->Define(app);

  UseRunLanguage(app);
  // A word the program does not know is named as typed, with the one it has nearest, before the
  // parser would call it something else ("A subcommand is required").
  if (const auto unknown = UnknownWordMessage(app, argc, argv)) {
    err << *unknown << '\n' << Tr("Run with --help for the commands and their options.") << '\n';
    return kExitBadInput;
  }
  try {
    app.parse(argc, argv);
    for (const auto& command : commands) {
      if (command->Given()) command->Check();
    }
  } catch (const CLI::CallForHelp&) {
    // The help page is read, not parsed: in the terminal's code set as the messages are.
    out << InCodeset(app.help(), RunMessageCodeset()) << std::flush;
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitBadInput;
  }
  const auto rate = fetchOptions.limitRate ? ParseRate(*fetchOptions.limitRate) : std::optional<std::int64_t>(0);
  if (!rate) {
    err << Tr(kRateForms) << '\n';
    return kExitBadInput;
  }

  if (!ProxyOptionsAgree(fetchOptions)) {
    err << Tr(kProxyConflict) << '\n';
    return kExitBadInput;
  }

  std::string settingsError;
  // A --config given empty is a name of no file, not a --config left out.
  const auto settings = ChooseSettings(
      configOption->count() == 0 ? std::nullopt : std::optional<std::string>(configPath), settingsError);
  if (!settings) {
    err << CauseText(settingsError) << '\n';
    return kExitBadInput;
  }
  const RunConfig config = LoadRunConfig(settings->path);
  // A settings file in another encoding is told, not taken silently for an empty one.
  if (!config.settingsProblem.empty()) err << CauseText(config.settingsProblem) << '\n';
  if (!config.hostProblems.empty()) {
    for (const std::string& problem : config.hostProblems) err << CauseText(problem) << '\n';
    const bool needed = std::any_of(commands.begin(), commands.end(),
                                    [](const auto& command) { return command->Given() && command->NeedsHosts(); });
    if (needed) return kExitBadInput;
  }
  CatchInterrupt();
  const NetworkSetUp network(fetchOptions, err);
  DownloadSettings downloads;
  ApplyToTask(fetchOptions, *rate, downloads.task);
  downloads.task.connections = config.connections;
  downloads.parallel = config.parallel;
  // The live line follows the downloads' progress events: five a second.
  downloads.pollMs = 200;
  for (const auto& command : commands) {
    if (command->Given()) command->Shape(downloads);
  }
  const CommandContext context{config.hosts,
                               config.episodeDirectory,
                               config.seriesDirectory,
                               out,
                               err,
                               IsTerminal(StandardStream::Errors),
                               &interruptToken,
                               downloads,
                               quiet,
                               *settings};
  OutputCheck output(out);
  int code = kExitOk;
  for (const auto& command : commands) {
    if (command->Given()) code = command->Run(context);
  }
  // Records that never reached their file are no success.
  if (const std::string failure = output.Failure(); !failure.empty()) {
    err << TrFill("lecdl: cannot write standard output: %s", {failure}) << '\n';
    if (code == kExitOk) code = kExitIncomplete;
  }
  return code;
}

}  // namespace lecdl
