#pragma once

// Runs a program on a new pseudo-terminal, as a user at a terminal of a given width would, and
// keeps everything it writes there.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace lecdl::test {

struct PtyRun {
  std::string output;  // as the terminal received it (its line discipline turns "\n" into "\r\n")
  int status = -1;     // the exit status, 128 + the signal for a killed program, -1 on timeout
};

// Runs `argv` (argv[0] a path) with standard input, output and error on a terminal `columns`
// wide that does not echo. After every read, `typed` sees the output so far and returns what to
// type (e.g. "\x03", Ctrl-C, which the terminal turns into SIGINT); "" for nothing. A program
// still running after `timeout` is killed.
PtyRun RunOnTerminal(const std::vector<std::string>& argv, int columns,
                     const std::function<std::string(const std::string&)>& typed, std::chrono::seconds timeout);

}  // namespace lecdl::test
