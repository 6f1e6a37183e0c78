#include "os/windows_file.h"

#include <windows.h>

#include "os/long_path.h"
#include "text/encoding.h"

namespace lecdl {

std::wstring LongPath(const std::filesystem::path& path) {
  const std::wstring& given = path.native();
  const bool full = given.size() >= 3 && ((given[1] == L':' && (given[2] == L'\\' || given[2] == L'/')) ||
                                          ((given[0] == L'\\' || given[0] == L'/') && (given[1] == L'\\' || given[1] == L'/')));
  if (full && given.size() < kLongPathFrom) return given;
  // The system's own reading first (a device name such as NUL stays a device, as in a short
  // path); the form then makes it whole.
  std::wstring read(given.size() + MAX_PATH, L'\0');
  DWORD n = GetFullPathNameW(given.c_str(), static_cast<DWORD>(read.size()), read.data(), nullptr);
  if (n >= read.size()) {
    read.assign(n, L'\0');
    n = GetFullPathNameW(given.c_str(), static_cast<DWORD>(read.size()), read.data(), nullptr);
  }
  if (n == 0 || n >= read.size()) return given;
  read.resize(n);
  if (read.size() < kLongPathFrom) return given;
  const std::u16string form = LongPathForm(std::u16string_view(reinterpret_cast<const char16_t*>(read.data()), read.size()));
  return std::wstring(form.begin(), form.end());
}

// The system's own words (through the wide API, so no ANSI code page is involved), in UTF-8.
std::string WindowsErrorText(unsigned long error) {
  wchar_t* words = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::u16string text(reinterpret_cast<const char16_t*>(words), n);
  LocalFree(words);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ' || text.back() == u'.')) {
    text.pop_back();
  }
  if (text.empty()) return "error " + std::to_string(error);
  return WideToCodePage(text, CodePageUtf8);
}

bool HandleIsAt(void* handle, const std::filesystem::path& path) {
  const HANDLE named = CreateFileW(LongPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  const bool same = GetFileInformationByHandle(handle, &a) && GetFileInformationByHandle(named, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(named);
  return same;
}

bool IsPlainFileHandle(void* handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

}  // namespace lecdl
