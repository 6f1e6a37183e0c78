#pragma once

// A command of the command line as the program sees it: it adds itself and its options to the
// parser, shapes the run's download settings from its own options, and runs over the context
// every command shares.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace CLI {
class App;
}

namespace lecdl {

class Command {
 public:
  virtual ~Command() = default;
  // Adds the command and its options under `program`.
  virtual void Define(CLI::App& program) = 0;
  // Once the line is parsed, for the command given: throws CLI::ValidationError for a usage error.
  virtual void Check() {}
  // Its options' share of the downloads (--connections, --number).
  virtual void Shape(DownloadSettings&) const {}
  virtual int Run(const CommandContext& context) = 0;
  // Whether hosts in the settings that name no host end the run before it starts; a command that
  // only reads or writes the settings file runs to let them be put right.
  virtual bool NeedsHosts() const { return true; }

  bool Given() const;

 protected:
  CLI::App* app_ = nullptr;
};

// A command over one series: its address or id, and the range of its episodes.
class SeriesCommand : public Command {
 protected:
  // Adds the command with URL and --range.
  CLI::App* DefineSeries(CLI::App& program, const std::string& name, const std::string& description,
                         const std::string& rangeHelp);
  // The range as the two range boxes: none without --range; nullopt, with the forms said on `err`,
  // for a bad one.
  std::optional<std::optional<RangeOption>> Range(std::ostream& err) const;

  std::string url_;
  std::string rangeText_;
};

// The commands in the order --help lists them.
std::vector<std::unique_ptr<Command>> MakeCommands();

}  // namespace lecdl
