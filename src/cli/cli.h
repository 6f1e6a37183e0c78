#pragma once

// The lecdl command line, runnable in-process: arguments in, exit status out; records on `out`
// (UTF-8, tab-separated), progress and messages on `err` (in the terminal's code set).

#include <iosfwd>

#include "cli/outcome_report.h"

namespace lecdl {

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& errors);

}  // namespace lecdl
