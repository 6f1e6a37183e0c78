#pragma once

// Helpers of the os files of the Windows build.

#include <filesystem>
#include <string>

namespace lecdl {

// The words of a Windows error code, in UTF-8.
std::string WindowsErrorText(unsigned long error);

// True when `path` names the file open as `handle` (a HANDLE): the same volume and file index.
bool HandleIsAt(void* handle, const std::filesystem::path& path);

}  // namespace lecdl
