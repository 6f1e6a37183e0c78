#include "cli/command.h"

#include <CLI/CLI.hpp>

#include <iterator>
#include <ostream>
#include <vector>

#include "app/connections.h"
#include "cli/config_command.h"
#include "cli/download_commands.h"
#include "cli/outcome_report.h"
#include "cli/translate.h"
#include "ops/page_order.h"

namespace lecdl {

bool Command::Given() const { return app_ != nullptr && app_->parsed(); }

CLI::App* SeriesCommand::DefineSeries(CLI::App& program, const std::string& name, const std::string& description,
                                      const std::string& rangeHelp) {
  app_ = program.add_subcommand(name, description);
  app_->add_option("URL", url_, Tr("Address or id of the series"))->required()->option_text("URL|ID");
  app_->add_option("--range", rangeText_, rangeHelp)->option_text("RANGE");
  return app_;
}

std::optional<std::optional<RangeOption>> SeriesCommand::Range(std::ostream& err) const {
  if (rangeText_.empty()) return std::optional<RangeOption>();
  auto range = ParseRange(rangeText_);
  if (!range) {
    err << Tr(kRangeForms) << '\n';
    return std::nullopt;
  }
  return range;
}

namespace {

// An -o given empty names nothing; it is no -o left out (which means the saved folder).
void RefuseEmpty(const CLI::Option* option) {
  if (option->count() > 0 && option->as<std::string>().empty()) {
    throw CLI::ValidationError("-o", Tr("an empty name names no file or folder"));
  }
}

// --connections, --parallel and --number, for the commands that download.
struct DownloadOptions {
  int connections = 0;  // 0: the settings'
  int parallel = 0;     // 0: the settings'
  bool takesParallel = false;  // a command of one file downloads it alone
  bool numberFiles = false;
  bool dryRun = false;

  void AddConnections(CLI::App* command) {
    command->add_option("--connections", connections, Tr("Connections per download (default: the settings, else 1)"))
        ->check(CLI::Range(1, kMaxConnections))
        ->option_text("N");
  }
  void AddParallel(CLI::App* command) {
    takesParallel = true;
    command->add_option("--parallel", parallel,
                        Tr("Episodes downloaded at the same time (default: the settings, else 1); "
                           "at most 16 connections in all"))
        ->check(CLI::Range(1, kMaxParallel))
        ->option_text("N");
  }
  void AddNumber(CLI::App* command) {
    command->add_flag("--number", numberFiles,
                      Tr("Start each episode file with its position in the series, zero-padded (07 第7讲.flv)"));
  }
  void AddDryRun(CLI::App* command, const std::string& help = {}) {
    command->add_flag("--dry-run", dryRun,
                      !help.empty() ? help
                                    : Tr("Print the files it would write (state <TAB> path) and what is complete; "
                                         "write nothing, fetch no video"));
  }
  void Shape(DownloadSettings& settings) const {
    if (connections > 0) settings.task.connections = connections;
    if (!takesParallel) settings.parallel = 1;
    if (parallel > 0) settings.parallel = parallel;
    settings.numberFiles = numberFiles;
    settings.dryRun = dryRun;
  }
};

class List : public SeriesCommand {
 public:
  void Define(CLI::App& program) override {
    DefineSeries(program, "list", Tr("Read a series: one line per episode, title <TAB> video address"),
                 Tr("Only the episodes in RANGE: A-B, A- (to the end) or -B (from the first), as \"区段获取\" takes them"));
    app_->add_flag("--json", json_, Tr("JSON Lines: {\"index\", \"title\", \"address\"} per episode"));
    app_->add_option("--jobs", jobs_, Tr("Episodes resolved at the same time (1: one after another)"))
        ->check(CLI::Range(1, 32))
        ->capture_default_str()
        ->option_text("N");
  }
  int Run(const CommandContext& context) override {
    const auto range = Range(context.err);
    return range ? ListCommand(context, url_, *range, jobs_, json_) : kExitBadInput;
  }

 private:
  bool json_ = false;
  int jobs_ = kDefaultFetchJobs;
};

class Search : public Command {
 public:
  void Define(CLI::App& program) override {
    app_ = program.add_subcommand("search", Tr("Search the site: series id <TAB> course <TAB> teacher <TAB> school"));
    app_->add_option("KEYWORD", keyword_, Tr("Keyword to search for"))->required()->option_text("KEYWORD");
    app_->add_flag("--json", json_, Tr("JSON Lines: {\"id\", \"course\", \"teacher\", \"school\"} per series"));
    app_->add_option("--field", field_, Tr("Field to search: all, title, teacher, school, caption"))
        ->check(CLI::IsMember({"all", "title", "teacher", "school", "caption"}))
        ->capture_default_str()
        ->option_text("FIELD");
  }
  int Run(const CommandContext& context) override { return SearchCommand(context, keyword_, field_, json_); }

 private:
  std::string keyword_;
  std::string field_ = "title";
  bool json_ = false;
};

std::string EpisodeJsonHelp() {
  return Tr("JSON Lines on standard output: one line per episode as it ends (series, index, title, address, path, "
            "state: saved/complete/failed/skipped, bytes, cause)");
}

class Download : public SeriesCommand {
 public:
  void Define(CLI::App& program) override {
    DefineSeries(program, "download", Tr("Read a series and download its episodes into DIR/<course>/"),
                 Tr("Only the episodes in RANGE: A-B, A- (to the end) or -B (from the first)"));
    // Positions count from 1: a 0 is refused with the other arguments, before anything is read.
    app_->add_option("--only", only_, Tr("Only these episodes, by their positions in the series (as list prints them)"))
        ->delimiter(',')
        ->check(CLI::Range(1, 999999999))
        ->option_text("N[,N...]");
    folder_ = app_->add_option("-o", directory_, Tr("Save directory (default: the saved one)"))->option_text("DIR");
    options_.AddNumber(app_);
    options_.AddConnections(app_);
    options_.AddParallel(app_);
    options_.AddDryRun(app_);
    app_->add_flag("--json", json_, EpisodeJsonHelp());
  }
  void Check() override { RefuseEmpty(folder_); }
  void Shape(DownloadSettings& settings) const override { options_.Shape(settings); }
  int Run(const CommandContext& context) override {
    const auto range = Range(context.err);
    return range ? DownloadCommand(context, url_, *range, only_, directory_, json_) : kExitBadInput;
  }

 private:
  bool json_ = false;
  std::vector<int> only_;
  std::string directory_;
  CLI::Option* folder_ = nullptr;
  DownloadOptions options_;
};

class Batch : public Command {
 public:
  void Define(CLI::App& program) override {
    app_ = program.add_subcommand("batch", Tr("Download whole series with their details files into DIR/<course>/"));
    app_->add_option("SERIES", series_, Tr("Series ids or series addresses"))->required()->option_text("ID|URL...");
    folder_ = app_->add_option("-o", directory_, Tr("Save directory (default: the saved one)"))->option_text("DIR");
    options_.AddNumber(app_);
    options_.AddConnections(app_);
    options_.AddParallel(app_);
    options_.AddDryRun(app_);
    app_->add_flag("--json", json_, EpisodeJsonHelp());
  }
  void Check() override { RefuseEmpty(folder_); }
  void Shape(DownloadSettings& settings) const override { options_.Shape(settings); }
  int Run(const CommandContext& context) override { return BatchCommand(context, series_, directory_, json_); }

 private:
  bool json_ = false;
  std::vector<std::string> series_;
  std::string directory_;
  CLI::Option* folder_ = nullptr;
  DownloadOptions options_;
};

class Update : public Command {
 public:
  void Define(CLI::App& program) override {
    app_ = program.add_subcommand(
        "update", Tr("Bring course folders in step with their series: new episodes saved, renamed ones renamed, "
                     "gone ones named and kept"));
    app_->add_option("DIR", directories_,
                     Tr("Folders holding course folders, or course folders (default: the saved LJ and LJ1)"))
        ->option_text("DIR...");
    options_.AddNumber(app_);
    options_.AddConnections(app_);
    options_.AddParallel(app_);
    app_->add_flag("--recheck", recheck_,
                   Tr("Read the address page of every episode again, and name those the site has another video for"));
    options_.AddDryRun(app_, Tr("Print the plan (renames, new episodes, those gone from the site); change nothing, "
                                "fetch no video"));
    app_->add_flag("--json", json_,
                   Tr("JSON Lines on standard output: one line per episode (folder, series, index, title, path, from, "
                      "action: new/renamed/missing/gone/other_video/complete, state, cause)"));
  }
  void Shape(DownloadSettings& settings) const override { options_.Shape(settings); }
  int Run(const CommandContext& context) override { return UpdateCommand(context, directories_, recheck_, json_); }

 private:
  std::vector<std::string> directories_;
  bool recheck_ = false;
  bool json_ = false;
  DownloadOptions options_;
};

class Export : public SeriesCommand {
 public:
  void Define(CLI::App& program) override {
    app_ = program.add_subcommand("export", Tr("Read a series and write its title list or address list"));
    app_->add_option("URL", url_, Tr("Address or id of the series"))->required()->option_text("URL|ID");
    auto* titles = app_->add_flag("--titles", titles_, Tr("Write title----address lines"));
    auto* addresses = app_->add_flag("--addresses", addresses_, Tr("Write the addresses only"));
    titles->excludes(addresses);
    app_->add_option("FILE", file_, Tr("File to write; - for standard output"))->required()->option_text("FILE|-");
    app_->add_option("--range", rangeText_, Tr("Only the episodes in RANGE: A-B, A- (to the end) or -B (from the first)"))->option_text("RANGE");
    app_->add_option("--encoding", encoding_, Tr("Encoding of the file: gbk (as the window writes it) or utf-8"))
        ->check(CLI::IsMember({"gbk", "utf-8"}))
        ->capture_default_str()
        ->option_text("ENCODING");
    app_->add_flag("--unix", shape_.unixLines, Tr("End lines with LF instead of CRLF"));
  }
  void Check() override {
    if (titles_ == addresses_) throw CLI::ValidationError("export", Tr("give --titles or --addresses"));
  }
  int Run(const CommandContext& context) override {
    const auto range = Range(context.err);
    shape_.utf8 = encoding_ == "utf-8";
    return range ? ExportCommand(context, url_, addresses_, file_, *range, shape_) : kExitBadInput;
  }

 private:
  bool titles_ = false;
  bool addresses_ = false;
  std::string file_;
  std::string encoding_ = "gbk";
  ListFileForm shape_;
};

class Get : public Command {
 public:
  void Define(CLI::App& program) override {
    app_ = program.add_subcommand("get", Tr("Download one video address into FILE (resumes, retries)"));
    app_->add_option("ADDRESS", address_, Tr("Video-file address"))->required()->option_text("ADDRESS");
    file_ = app_->add_option(
        "-o", target_, Tr("Target file; - for standard output (default: the address's file name, in the current folder)"))
                ->option_text("FILE|-");
    options_.AddConnections(app_);
    app_->add_flag("--json", json_, Tr("A JSON line on standard output when it ends (address, path, state, bytes, cause)"));
  }
  void Check() override { RefuseEmpty(file_); }
  void Shape(DownloadSettings& settings) const override { options_.Shape(settings); }
  int Run(const CommandContext& context) override { return GetCommand(context, address_, target_, json_); }

 private:
  bool json_ = false;
  std::string address_;
  std::string target_;
  CLI::Option* file_ = nullptr;
  DownloadOptions options_;
};

class Config : public Command {
 public:
  void Define(CLI::App& program) override {
    app_ = program.add_subcommand(
        "config", Tr("Read or store the settings (LJ, LJ1, connections, parallel, hosts) in the settings file"));
    app_->require_subcommand(1);
    const auto addKey = [this](CLI::App* action) {
      action->add_option("KEY", key_,
                         Tr("LJ: the folder of download; LJ1: the folder of batch; connections, parallel: the "
                            "counts of a download; site, video, stats, status, update, feedback: the hosts"))
          ->required()
          ->transform(CLI::IsMember(std::vector<std::string>(std::begin(kConfigKeys), std::end(kConfigKeys)),
                                    CLI::ignore_case))
          ->option_text("KEY");
    };
    set_ = app_->add_subcommand(
        "set", Tr("Store a setting: a save folder (kept as the window keeps it), a count or a host"));
    addKey(set_);
    set_->add_option("DIR|N|HOST", value_, Tr("The folder (kept as a whole path), count or host"))->required();
    get_ = app_->add_subcommand("get", Tr("Print the setting KEY as this run uses it"));
    addKey(get_);
    list_ = app_->add_subcommand("list", Tr("Print every setting: KEY <TAB> value"));
    path_ = app_->add_subcommand("path", Tr("Print the settings file in use (and, on standard error, why)"));
  }
  void Check() override {
    if (set_->parsed() && value_.empty()) {
      throw CLI::ValidationError("DIR|N|HOST", Tr("an empty name names no file or folder"));
    }
  }
  bool NeedsHosts() const override { return false; }
  int Run(const CommandContext& context) override {
    ConfigAction action = ConfigAction::Path;
    if (set_->parsed()) action = ConfigAction::Set;
    if (get_->parsed()) action = ConfigAction::Get;
    if (list_->parsed()) action = ConfigAction::List;
    return ConfigCommand(context, action, key_, value_);
  }

 private:
  CLI::App* set_ = nullptr;
  CLI::App* get_ = nullptr;
  CLI::App* list_ = nullptr;
  CLI::App* path_ = nullptr;
  std::string key_;
  std::string value_;
};

}  // namespace

std::vector<std::unique_ptr<Command>> MakeCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(std::make_unique<List>());
  commands.push_back(std::make_unique<Search>());
  commands.push_back(std::make_unique<Download>());
  commands.push_back(std::make_unique<Batch>());
  commands.push_back(std::make_unique<Update>());
  commands.push_back(std::make_unique<Export>());
  commands.push_back(std::make_unique<Get>());
  commands.push_back(std::make_unique<Config>());
  return commands;
}

}  // namespace lecdl
