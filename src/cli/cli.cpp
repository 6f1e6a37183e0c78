#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <ostream>

#include "app/connections.h"
#include "app/run_config.h"
#include "app/settings_place.h"
#include "app/version.h"
#include "cli/commands.h"
#include "cli/core_texts.h"
#include "cli/download_commands.h"
#include "cli/fetch_options.h"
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
bool errorsOnTerminal = false;

void Interrupted() {
  if (interrupts.fetch_add(1) > 0) {
    // Clears a live line, so the shell's prompt starts on an empty line.
    static constexpr char kClear[] = "\r\033[K";
    if (errorsOnTerminal) WriteErrorsNow(kClear, sizeof kClear - 1);
    ExitNow(kExitInterrupted);
  }
  interruptToken.Cancel();
}

void CatchInterrupt() {
  interrupts.store(0);
  interruptToken.Reset();
  errorsOnTerminal = IsTerminal(StandardStream::Errors);
  OnInterrupt(Interrupted);
}

std::optional<std::optional<RangeOption>> RangeFrom(const std::string& text, std::ostream& err) {
  if (text.empty()) return std::optional<RangeOption>();
  auto range = ParseRange(text);
  if (!range) {
    err << Tr(kRangeForms) << '\n';
    return std::nullopt;
  }
  return range;
}

// The word given where a command was expected, for a parse that found none; "" when there was
// no such word (only options).
std::string UnknownCommand(const CLI::App& app) {
  if (!app.get_subcommands().empty()) return {};
  for (const std::string& word : app.remaining()) {
    if (!word.starts_with("-")) return word;
  }
  return {};
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ChooseMessageLanguage();
  CLI::App app{Tr("lecdl: saves the lecture videos of a course series"), "lecdl"};
  // One syntax on every system: an argument that starts with / is a path, never an option
  // (the parser takes /name as an option on Windows unless told otherwise).
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", VersionText(), Tr("Print the version and exit"));
  std::string configPath;
  auto* configOption = app.add_option(
      "--config", configPath, Tr("Settings file (default: ini.ini beside the program, else ~/.config/lecdl/ini.ini)"));
  bool quiet = false;
  app.add_flag("-q,--quiet", quiet, Tr("Errors and the summary only"));
  app.require_subcommand(1);
  app.fallthrough();  // --config, -q and the fetch options are taken after the command too
  FetchOptions fetchOptions;
  AddFetchOptions(app, fetchOptions);

  std::string url;
  std::string rangeText;
  std::string directory;
  bool json = false;
  auto* list = app.add_subcommand("list", Tr("Read a series: one line per episode, title <TAB> video address"));
  list->add_option("URL", url, Tr("Address or id of the series"))->required();
  list->add_flag("--json", json, Tr("JSON Lines: {\"index\", \"title\", \"address\"} per episode"));
  list->add_option("--range", rangeText, Tr("Only the episodes at positions A to B (as \"区段获取\")"));
  int jobs = kDefaultFetchJobs;
  list->add_option("--jobs", jobs, Tr("Episodes resolved at the same time (1: one after another)"))
      ->check(CLI::Range(1, 32))
      ->capture_default_str();

  std::string keyword;
  std::string field = "title";
  auto* search = app.add_subcommand("search", Tr("Search the site: series id <TAB> course <TAB> teacher <TAB> school"));
  search->add_option("KEYWORD", keyword, Tr("Keyword to search for"))->required();
  search->add_flag("--json", json, Tr("JSON Lines: {\"id\", \"course\", \"teacher\", \"school\"} per series"));
  search->add_option("--field", field, Tr("Field to search: all, title, teacher, school, caption"))
      ->check(CLI::IsMember({"all", "title", "teacher", "school", "caption"}));

  std::vector<int> only;
  auto* download = app.add_subcommand("download", Tr("Read a series and download its episodes into DIR/<course>/"));
  download->add_option("URL", url, Tr("Address or id of the series"))->required();
  download->add_option("--range", rangeText, Tr("Only the episodes at positions A to B"));
  // Positions count from 1: a 0 is refused with the other arguments, before anything is read.
  download->add_option("--only", only, Tr("Only these episodes, by their positions in the series (as list prints them)"))
      ->delimiter(',')
      ->check(CLI::Range(1, 999999999));
  auto* downloadFolder = download->add_option("-o", directory, Tr("Save directory (default: the saved one)"));
  bool numberFiles = false;
  const std::string numberHelp =
      Tr("Start each episode file with its position in the series, zero-padded (07 第7讲.flv)");
  download->add_flag("--number", numberFiles, numberHelp);

  std::vector<std::string> seriesIds;
  auto* batch = app.add_subcommand("batch", Tr("Download whole series with their details files into DIR/<course>/"));
  batch->add_option("SERIES", seriesIds, Tr("Series ids or series addresses"))->required();
  auto* batchFolder = batch->add_option("-o", directory, Tr("Save directory (default: the saved one)"));
  batch->add_flag("--number", numberFiles, numberHelp);

  std::string file;
  bool titles = false;
  bool addresses = false;
  auto* exportList = app.add_subcommand("export", Tr("Read a series and write its title list or address list"));
  exportList->add_option("URL", url, Tr("Address or id of the series"))->required();
  auto* titlesFlag = exportList->add_flag("--titles", titles, Tr("Write title----address lines"));
  auto* addressesFlag = exportList->add_flag("--addresses", addresses, Tr("Write the addresses only"));
  titlesFlag->excludes(addressesFlag);
  exportList->add_option("FILE", file, Tr("File to write"))->required();
  exportList->add_option("--range", rangeText, Tr("Only the episodes at positions A to B"));

  std::string address;
  int connections = 0;
  const auto connectionsOption = [&connections](CLI::App* command) {
    command->add_option("--connections", connections, Tr("Connections per download (default: the settings, else 1)"))
        ->check(CLI::Range(1, kMaxConnections));
  };
  connectionsOption(download);
  connectionsOption(batch);

  auto* get = app.add_subcommand("get", Tr("Download one video address into FILE (resumes, retries)"));
  get->add_option("ADDRESS", address, Tr("Video-file address"))->required();
  auto* getFile = get->add_option("-o", file, Tr("Target file"))->required();
  connectionsOption(get);

  UseRunLanguage(app);
  try {
    app.parse(argc, argv);
    if (exportList->parsed() && titles == addresses) {
      throw CLI::ValidationError("export", Tr("give --titles or --addresses"));
    }
    // An -o given empty names nothing; it is no -o left out (which means the saved folder).
    for (const CLI::Option* option : {downloadFolder, batchFolder, getFile}) {
      if (option->count() > 0 && option->as<std::string>().empty()) {
        throw CLI::ValidationError("-o", Tr("an empty name names no file or folder"));
      }
    }
  } catch (const CLI::ParseError& e) {
    if (const std::string word = UnknownCommand(app); !word.empty()) {
      err << TrFill("unknown command: %s", {word}) << '\n' << Tr("Run with --help for the commands.") << '\n';
      return kExitBadInput;
    }
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitBadInput;
  }
  const auto rate = fetchOptions.limitRate ? ParseRate(*fetchOptions.limitRate) : std::optional<std::int64_t>(0);
  if (!rate) {
    err << Tr(kRateForms) << '\n';
    return kExitBadInput;
  }

  std::string settingsError;
  // A --config given empty is a name of no file, not a --config left out.
  const auto settingsPath = ChooseSettingsPath(
      configOption->count() == 0 ? std::nullopt : std::optional<std::string>(configPath), settingsError);
  if (!settingsPath) {
    err << CauseText(settingsError) << '\n';
    return kExitBadInput;
  }
  const RunConfig config = LoadRunConfig(*settingsPath);
  // A settings file in another encoding is told, not taken silently for an empty one.
  if (!config.settingsProblem.empty()) err << CauseText(config.settingsProblem) << '\n';
  if (!config.hostProblems.empty()) {
    for (const std::string& problem : config.hostProblems) err << CauseText(problem) << '\n';
    return kExitBadInput;
  }
  const auto range = RangeFrom(rangeText, err);
  if (!range) return kExitBadInput;
  CatchInterrupt();
  const NetworkSetUp network(fetchOptions, err);
  DownloadSettings downloads;
  ApplyToTask(fetchOptions, *rate, downloads.task);
  downloads.task.connections = connections > 0 ? connections : config.connections;
  downloads.numberFiles = numberFiles;
  // The live line follows the downloads' progress events: five a second.
  downloads.pollMs = 200;
  const CommandContext context{config.hosts,
                               config.episodeDirectory,
                               config.seriesDirectory,
                               out,
                               err,
                               IsTerminal(StandardStream::Errors),
                               &interruptToken,
                               downloads,
                               quiet};
  OutputCheck output(out);
  int code = kExitOk;
  if (list->parsed()) code = ListCommand(context, url, *range, jobs, json);
  else if (search->parsed()) code = SearchCommand(context, keyword, field, json);
  else if (download->parsed()) code = DownloadCommand(context, url, *range, only, directory);
  else if (batch->parsed()) code = BatchCommand(context, seriesIds, directory);
  else if (exportList->parsed()) code = ExportCommand(context, url, addresses, file, *range);
  else code = GetCommand(context, address, file);
  // Records that never reached their file are no success.
  if (const std::string failure = output.Failure(); !failure.empty()) {
    err << TrFill("lecdl: cannot write standard output: %s", {failure}) << '\n';
    if (code == kExitOk) code = kExitIncomplete;
  }
  return code;
}

}  // namespace lecdl
