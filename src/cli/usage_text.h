#pragma once

// The argument parser's own words (usage errors, help headings) in the run's language.

#include <string>

namespace CLI {
class App;
}

namespace lecdl {

// Gives `app` and its subcommands, once all their options are added, the help pages, help flag
// and usage errors in the run's language.
void UseRunLanguage(CLI::App& app);

// A usage error of the parser (its English text) in the run's language; a text the table does
// not know is kept.
std::string UsageErrorText(const std::string& english);

}  // namespace lecdl
