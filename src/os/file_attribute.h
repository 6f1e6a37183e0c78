#pragma once

// Named attributes kept with a file: extended attributes of the user namespace on Linux, named
// streams on Windows volumes that keep them (NTFS; Wine keeps none). Where the file system keeps
// none, a read finds nothing and a write fails.

#include <filesystem>
#include <string>

namespace lecdl {

// Empty when the file has no such attribute or the file system keeps none.
std::string ReadFileAttribute(const std::filesystem::path& file, const char* name);
bool WriteFileAttribute(const std::filesystem::path& file, const char* name, const std::string& value);

}  // namespace lecdl
