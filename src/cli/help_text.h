#pragma once

// The --help pages: the program's and each command's, wrapped to the terminal between words,
// aligned by display width (a Chinese character takes two columns), with the values named as a
// user reads them (DIR, FILE, RATE) and, under each command, the options every command takes.

#include <memory>

namespace CLI {
class Formatter;
}

namespace lecdl {

// The width --help wraps to: COLUMNS when it holds a width, else the terminal's on standard
// output, else 80.
int HelpColumns();

// The parser's help layout in the run's language, `columns` wide (0: HelpColumns(), asked when a
// page is made).
std::shared_ptr<CLI::Formatter> MakeHelpLayout(int columns = 0);

}  // namespace lecdl
