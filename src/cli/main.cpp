#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "os/console.h"

int main(int argc, char** argv) {
  lecdl::UseUtf8Console();
  // Names on the command line reach the commands in UTF-8 on every system.
  const std::vector<std::string> arguments = lecdl::Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  return lecdl::RunCli(static_cast<int>(arguments.size()), pointers.data(), std::cout, std::cerr);
}
