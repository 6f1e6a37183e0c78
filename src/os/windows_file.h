#pragma once

// Helpers of the os files of the Windows build.

#include <filesystem>
#include <string>

namespace lecdl {

// The path to give the wide file calls: the path itself while it is short, its "\\?\" form
// (os/long_path.h) once its full path is long, so that no call fails on a long path. A relative
// path is made full first, as the system would make it.
std::wstring LongPath(const std::filesystem::path& path);

// The words of a Windows error code, in UTF-8.
std::string WindowsErrorText(unsigned long error);

// True when `path` names the file open as `handle` (a HANDLE): the same volume and file index.
bool HandleIsAt(void* handle, const std::filesystem::path& path);

// True when the handle (opened with FILE_FLAG_OPEN_REPARSE_POINT) is a plain file on a disk: no
// link, junction or other reparse point, no folder, no device or pipe.
bool IsPlainFileHandle(void* handle);

}  // namespace lecdl
