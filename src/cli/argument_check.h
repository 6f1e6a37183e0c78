#pragma once

// What the parser would call by the wrong name: an option or a command that the program does not
// have, named as typed, with the nearest one it has ("did you mean --range?").

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace lecdl {

// The message for the first word of the line that is an unknown option or command; nullopt when
// every option and the command are known (what else is wrong is the parser's to say).
std::optional<std::string> UnknownWordMessage(const CLI::App& program, int argc, const char* const* argv);

// The known name nearest to `typed`, when one is near enough to be meant; "" otherwise.
std::string NearestName(const std::string& typed, const std::vector<std::string>& known);

}  // namespace lecdl
