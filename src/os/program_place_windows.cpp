#include "os/program_place.h"

#include <windows.h>

#include <vector>

#include "os/path_text.h"
#include "text/encoding.h"

namespace lecdl {

std::filesystem::path ProgramFolder() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) return std::filesystem::path(std::wstring(name.data(), n)).parent_path();
    name.resize(name.size() * 2);  // cut short: ask again with room
  }
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const std::u16string wideName = CodePageToWide(name, CodePageUtf8);
  const auto* key = reinterpret_cast<const wchar_t*>(wideName.c_str());
  const DWORD size = GetEnvironmentVariableW(key, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(key, value.data(), size);
  value.resize(n);
  return WideToCodePage(std::u16string_view(reinterpret_cast<const char16_t*>(value.data()), value.size()), CodePageUtf8);
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

bool SystemLanguageIsChinese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE; }

}  // namespace lecdl
