#include "os/file_attribute.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "os/windows_file.h"

namespace lecdl {
namespace {

// Named streams are used only where the volume says it keeps them (NTFS). Wine says it keeps
// none, and there "file:name" would be a second file beside the first.
bool KeepsNamedStreams(const std::filesystem::path& file) {
  const std::wstring path = LongPath(file);
  std::vector<wchar_t> root(path.size() + MAX_PATH + 1);
  DWORD flags = 0;
  return GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size())) &&
         GetVolumeInformationW(root.data(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
         (flags & FILE_NAMED_STREAMS) != 0;
}

// "user.xdg.origin.url" is kept as the stream "file:xdg.origin.url"; attribute names are ASCII.
std::wstring StreamOf(const std::filesystem::path& file, std::string_view name) {
  if (name.starts_with("user.")) name.remove_prefix(5);
  std::wstring stream = file.native() + L':';
  for (const char c : name) stream += static_cast<wchar_t>(static_cast<unsigned char>(c));
  // The stream's whole name counts against the length limit.
  return LongPath(std::filesystem::path(std::move(stream)));
}

}  // namespace

std::string ReadFileAttribute(const std::filesystem::path& file, const char* name) {
  if (!KeepsNamedStreams(file)) return {};
  const HANDLE stream = CreateFileW(StreamOf(file, name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (stream == INVALID_HANDLE_VALUE) return {};
  char buffer[8192];
  DWORD n = 0;
  const bool read = ReadFile(stream, buffer, sizeof buffer, &n, nullptr);
  CloseHandle(stream);
  return read ? std::string(buffer, n) : std::string();
}

bool WriteFileAttribute(const std::filesystem::path& file, const char* name, const std::string& value) {
  // Opening "file:name" to write would make the file itself if it were gone.
  const DWORD attributes = GetFileAttributesW(LongPath(file).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  if (!KeepsNamedStreams(file)) return false;
  const HANDLE stream = CreateFileW(StreamOf(file, name).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (stream == INVALID_HANDLE_VALUE) return false;
  DWORD n = 0;
  const bool written = WriteFile(stream, value.data(), static_cast<DWORD>(value.size()), &n, nullptr) && n == value.size();
  const bool closed = CloseHandle(stream);
  return written && closed;
}

}  // namespace lecdl
