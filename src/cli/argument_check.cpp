#include "cli/argument_check.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "cli/message_pattern.h"
#include "cli/translate.h"

namespace lecdl {

namespace {

// Every option name of `app` ("--range", "-o") and whether it takes a value.
void AddOptionNames(const CLI::App& app, std::map<std::string, bool>& names) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_positional() && option->get_lnames().empty() && option->get_snames().empty()) continue;
    const bool takesValue = option->get_items_expected_max() > 0;  // a flag expects none
    for (const std::string& name : option->get_lnames()) names["--" + name] = takesValue;
    for (const std::string& name : option->get_snames()) names["-" + name] = takesValue;
  }
}

// Edits (insert, delete, replace, swap of neighbours) that turn one into the other.
size_t Distance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::string Bare(const std::string& name) { return name.substr(name.find_first_not_of('-')); }

std::string Said(bool option, const std::string& typed, const std::vector<std::string>& known) {
  const std::string nearest = NearestName(typed, known);
  if (option) {
    return nearest.empty() ? TrFill("lecdl: unknown option: %s", {typed})
                           : TrFill("lecdl: unknown option: %s (did you mean %s?)", {typed, nearest});
  }
  return nearest.empty() ? TrFill("lecdl: unknown command: %s", {typed})
                         : TrFill("lecdl: unknown command: %s (did you mean %s?)", {typed, nearest});
}

}  // namespace

std::string NearestName(const std::string& typed, const std::vector<std::string>& known) {
  const std::string bare = typed.find_first_not_of('-') == std::string::npos ? typed : Bare(typed);
  const auto sameButCase = [&](const std::string& other) {
    return other.size() == bare.size() && std::equal(bare.begin(), bare.end(), other.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  std::string nearest;
  // Farther than this is no typo; a name of one or two letters is near every other, so only
  // another letter case is meant there.
  size_t best = std::max<size_t>(2, bare.size() / 3) + 1;
  for (const std::string& name : known) {
    const std::string other = Bare(name);
    size_t distance = 0;
    if (bare.size() <= 2) {
      if (!sameButCase(other)) continue;
    } else {
      // A word cut short ("--verb" for "--verbose") is meant as much as a typo.
      distance = other.rfind(bare, 0) == 0 ? 1 : Distance(bare, other);
    }
    if (distance < best) {
      best = distance;
      nearest = name;
    }
  }
  return nearest;
}

std::optional<std::string> UnknownWordMessage(const CLI::App& program, int argc, const char* const* argv) {
  std::map<std::string, bool> global;
  AddOptionNames(program, global);
  std::map<std::string, std::map<std::string, bool>> ofCommand;
  std::map<std::string, bool> anyCommand;
  std::vector<std::string> commands;
  for (const CLI::App* command : program.get_subcommands({})) {
    commands.push_back(command->get_name());
    AddOptionNames(*command, ofCommand[command->get_name()]);
    AddOptionNames(*command, anyCommand);
  }
  std::string command;  // the command word once seen
  std::vector<std::string> actions;  // the command's own commands
  std::string action;  // the one of them once seen
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") break;  // everything after it is an argument
    if (word.size() > 1 && word[0] == '-') {
      const bool isLong = word.rfind("--", 0) == 0;
      const std::string name = isLong ? word.substr(0, word.find('=')) : word.substr(0, 2);
      const std::map<std::string, bool>& here = command.empty() ? anyCommand : ofCommand[command];
      std::optional<bool> takesValue;
      if (const auto g = global.find(name); g != global.end()) {
        takesValue = g->second;
      } else if (const auto h = here.find(name); h != here.end()) {
        takesValue = h->second;
      } else if (anyCommand.count(name) > 0) {
        if (command.empty()) continue;  // before the command: the parser says where it belongs
        std::string owners;
        for (const auto& [other, names] : ofCommand) {
          if (names.count(name) > 0) owners += (owners.empty() ? "" : ", ") + other;
        }
        return TrFill("lecdl: %s takes no %s (%s do)", {command, name, owners});
      } else {
        std::vector<std::string> names;
        for (const auto& entry : global) names.push_back(entry.first);
        for (const auto& entry : here) names.push_back(entry.first);
        return Said(true, name, names);
      }
      // A value in the next word: "--range 2-3", "-o DIR" (not "--range=2-3" or "-oDIR").
      const bool valueInWord = isLong ? word.find('=') != std::string::npos : word.size() > 2;
      if (*takesValue && !valueInWord) ++i;
      continue;
    }
    if (!command.empty()) {
      // A command of actions (config set, config get) takes one of them first.
      if (action.empty() && !actions.empty()) {
        if (std::find(actions.begin(), actions.end(), word) == actions.end()) return Said(false, word, actions);
        action = word;
      }
      continue;  // an argument of the command
    }
    if (std::find(commands.begin(), commands.end(), word) == commands.end()) return Said(false, word, commands);
    command = word;
    for (const CLI::App* sub : program.get_subcommand(word)->get_subcommands({})) actions.push_back(sub->get_name());
  }
  return std::nullopt;
}

}  // namespace lecdl
