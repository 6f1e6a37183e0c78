#pragma once

// Where this program and its user's places are, as the system tells them.

#include <filesystem>
#include <optional>
#include <string>

namespace lecdl {

// The folder holding the running program; empty when the system does not say.
std::filesystem::path ProgramFolder();

// The value of an environment variable as UTF-8 (on Windows read in UTF-16, so a user name in
// any script survives); nothing when unset.
std::optional<std::string> EnvironmentValue(const char* name);

// This process's id.
unsigned long ProcessId();

// Whether the user's interface language, as the system keeps it apart from the environment, is
// Chinese (Windows' display language); false where there is no such setting.
bool SystemLanguageIsChinese();

}  // namespace lecdl
