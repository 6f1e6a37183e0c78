#include "cli/help_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "cli/display_width.h"
#include "cli/message_pattern.h"
#include "cli/translate.h"
#include "os/console.h"
#include "os/program_place.h"

namespace lecdl {

namespace {

constexpr int kIndent = 2;
constexpr int kGap = 2;
constexpr int kFewestColumns = 20;
// Below this a description beside its option would be a narrow column: it goes under the option.
constexpr int kNarrowestText = 24;

struct Row {
  std::string left;
  std::string text;
};

std::string Spaces(int count) { return std::string(static_cast<size_t>(std::max(count, 0)), ' '); }

// Running text in lines of `columns`, every line but the first `indent` columns in.
std::string Paragraph(const std::string& text, int columns, int indent = 0, int firstIndent = 0) {
  std::string out;
  bool first = true;
  for (const std::string& line : WrapWords(text, columns - (first ? firstIndent : indent))) {
    out += (first ? Spaces(firstIndent) : Spaces(indent)) + line + '\n';
    first = false;
  }
  return out;
}

// The column where the texts of `tables` start: after the widest left entry, within reason.
int TextColumn(const std::vector<const std::vector<Row>*>& tables, int columns) {
  int widest = 0;
  for (const auto* rows : tables) {
    for (const Row& row : *rows) widest = std::max(widest, DisplayWidth(row.left));
  }
  const int most = std::max(columns * 2 / 5 - kIndent - kGap, 8);
  return kIndent + std::min(widest, most) + kGap;
}

// A heading and its rows, each text wrapped beside its left entry from column `at`; a left entry
// too wide has its text start on the next line, as do all where the text column would be narrow.
std::string Table(const std::string& heading, const std::vector<Row>& rows, int at, int columns) {
  if (rows.empty()) return {};
  const bool under = columns - at < kNarrowestText;
  if (under) at = kIndent + 6;
  std::string out = "\n" + heading + "\n";
  for (const Row& row : rows) {
    const std::string left = Spaces(kIndent) + row.left;
    const int leftWidth = DisplayWidth(left);
    const std::vector<std::string> lines = WrapWords(row.text, columns - at);
    size_t next = 0;
    if (!under && leftWidth + kGap <= at && !lines.empty()) {
      out += left + Spaces(at - leftWidth) + lines[0] + '\n';
      next = 1;
    } else {
      out += left + '\n';
    }
    for (; next < lines.size(); ++next) {
      if (!lines[next].empty()) out += Spaces(at) + lines[next] + '\n';
    }
  }
  return out;
}

bool TakesValue(const CLI::Option* option) { return option->get_items_expected_max() > 0; }

// "-q, --quiet", "    --config FILE", "-o DIR": long names under long names.
std::string OptionNames(const CLI::Option* option) {
  std::vector<std::string> names;
  for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  if (option->get_snames().empty()) text = "    " + text;
  if (TakesValue(option)) text += " " + (option->get_option_text().empty() ? std::string("VALUE") : option->get_option_text());
  return text;
}

std::string ArgumentName(const CLI::Option* option) {
  return option->get_option_text().empty() ? option->get_name(true, false) : option->get_option_text();
}

std::string Description(const CLI::Option* option) {
  std::string text = option->get_description();
  if (TakesValue(option) && !option->get_default_str().empty()) {
    text += " " + TrFill("(default: %s)", {option->get_default_str()});
  }
  return text;
}

std::vector<Row> OptionRows(const CLI::App* app, bool common) {
  std::vector<Row> rows;
  for (const CLI::Option* option : app->get_options()) {
    if (option->get_positional() && option->get_lnames().empty() && option->get_snames().empty()) continue;
    // The program's own --help and --version are no option of a command.
    const bool own = option == app->get_help_ptr() || option == app->get_version_ptr();
    if (common && own) continue;
    rows.push_back({OptionNames(option), Description(option)});
  }
  return rows;
}

std::string Usage(const CLI::App* app, const std::string& name, int columns) {
  std::string line = name;
  if (!app->get_options().empty()) line += " " + TrFill("[%s]", {Tr("OPTIONS")});
  for (const CLI::Option* option : app->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
    const std::string argument = ArgumentName(option);
    line += " " + (option->get_required() ? argument : "[" + argument + "]");
  }
  if (!app->get_subcommands({}).empty()) line += " " + Tr("COMMAND");
  return Paragraph(TrFill("Usage: %s", {line}), columns, DisplayWidth(TrFill("Usage: %s", {""})));
}

class HelpLayout : public CLI::Formatter {
 public:
  explicit HelpLayout(int columns) : columns_(columns) {}

  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const override {
    const int columns = std::max(columns_ > 0 ? columns_ : HelpColumns(), kFewestColumns);
    const CLI::App* root = app;
    while (root->get_parent() != nullptr) root = root->get_parent();
    std::string page = Paragraph(app->get_description(), columns) + "\n" + Usage(app, name, columns);

    std::vector<Row> arguments;
    for (const CLI::Option* option : app->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
      arguments.push_back({ArgumentName(option), option->get_description()});
    }
    const std::vector<Row> options = OptionRows(app, false);
    const std::vector<Row> common = app != root ? OptionRows(root, true) : std::vector<Row>();
    // Arguments and options line up with each other; the commands, short names, apart.
    const int at = TextColumn({&arguments, &options, &common}, columns);
    page += Table(Tr("Arguments:"), arguments, at, columns);
    page += Table(Tr("Options:"), options, at, columns);
    page += Table(Tr("Options of every command:"), common, at, columns);

    std::vector<Row> commands;
    for (const CLI::App* command : app->get_subcommands({})) {
      commands.push_back({command->get_name(), command->get_description()});
    }
    page += Table(Tr("Commands:"), commands, TextColumn({&commands}, columns), columns);
    if (!commands.empty()) {
      page += "\n" + Paragraph(TrFill("Run \"%s COMMAND --help\" for a command's arguments and options.", {name}),
                               columns);
    }
    return page;
  }

 private:
  int columns_;
};

}  // namespace

int HelpColumns() {
  if (const auto columns = EnvironmentValue("COLUMNS")) {
    int value = 0;
    const char* end = columns->data() + columns->size();
    const auto [at, error] = std::from_chars(columns->data(), end, value);
    if (error == std::errc() && at == end && value > 0) return value;
  }
  return IsTerminal(StandardStream::Output) ? TerminalColumns(StandardStream::Output) : 80;
}

std::shared_ptr<CLI::Formatter> MakeHelpLayout(int columns) { return std::make_shared<HelpLayout>(columns); }

}  // namespace lecdl
