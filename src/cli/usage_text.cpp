#include "cli/usage_text.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <vector>

#include "cli/help_text.h"
#include "cli/message_pattern.h"
#include "cli/translate.h"

namespace lecdl {

namespace {

// The parser's messages for what a user can get wrong on our command line. Exact texts and the
// longer shapes before the shorter ones that would also take them.
const std::vector<const char*>& UsageErrors() {
  static const std::vector<const char*> errors = {
      TrMark("A subcommand is required"),
      TrMark("The following argument was not expected: %s"),
      TrMark("The following arguments were not expected: %s"),
      TrMark("%s: Value %s not in range %s to %s"),
      TrMark("%s: %s not in %s"),
      TrMark("%s: Failed parsing %s as a %s"),
      TrMark("%s: %s required %s missing"),
      TrMark("Could not convert: %s = %s"),
      TrMark("The value %s is not an allowed value for %s"),
      TrMark("%s: too many inputs for a flag"),
      TrMark("Expected exactly %s arguments to %s, got %s"),
      TrMark("Expected at least %s arguments to %s, got %s"),
      TrMark("%s excludes %s"),
      TrMark("%s requires %s"),
      TrMark("%s is required"),
  };
  return errors;
}

std::string FailureMessage(const CLI::App* app, const CLI::Error& error) {
  std::string text = TrFill("lecdl: %s", {UsageErrorText(error.what())}) + "\n";
  if (const CLI::Option* help = app->get_help_ptr()) {
    text += TrFill("Run with %s for more information.", {help->get_name()}) + "\n";
  }
  return text;
}

void Localize(CLI::App& app, const std::shared_ptr<CLI::Formatter>& formatter) {
  app.formatter(formatter);
  app.failure_message(FailureMessage);
  if (CLI::Option* help = app.get_help_ptr()) help->description(Tr("Print this help message and exit"));
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) Localize(*command, formatter);
}

}  // namespace

std::string UsageErrorText(const std::string& english) {
  for (const char* pattern : UsageErrors()) {
    if (const auto parts = MatchPattern(pattern, english)) return TrFill(pattern, *parts);
  }
  return english;
}

void UseRunLanguage(CLI::App& app) { Localize(app, MakeHelpLayout()); }

}  // namespace lecdl
