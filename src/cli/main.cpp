#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "os/console.h"
#include "os/console_stream.h"

int main(int argc, char** argv) {
  lecdl::UseUtf8Console();
  // On a Windows console the texts go out in UTF-16, so Chinese shows whatever its code page.
  const lecdl::ConsoleStreams console;
  // Names on the command line reach the commands in UTF-8 on every system.
  const std::vector<std::string> arguments = lecdl::Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  const int status = lecdl::RunCli(static_cast<int>(arguments.size()), pointers.data(), std::cout, std::cerr);
  // A closed console waits for this (the summary is written) before the process ends.
  std::cout.flush();
  std::cerr.flush();
  lecdl::RunEnded();
  return status;
}
