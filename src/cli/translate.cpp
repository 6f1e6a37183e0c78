#include "cli/translate.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <algorithm>
#include <string_view>

#include "cli/catalogue.h"
#include "os/program_place.h"

namespace lecdl {

namespace {

constexpr const char* kDomain = "lecdl";

std::atomic<bool> chinese{false};

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

bool NamesChinese(std::string_view locale) { return locale.substr(0, 2) == "zh"; }

bool NamesEnglish(std::string_view locale) {
  return locale.substr(0, 2) == "en" && (locale.size() == 2 || std::string_view("_.@").find(locale[2]) != std::string_view::npos);
}

// The plain C locale, where gettext leaves every message untranslated whatever LANGUAGE says.
// C.UTF-8 is not it: there LANGUAGE is honoured.
bool NamesPlainC(std::string_view locale) { return locale == "C" || locale == "POSIX"; }

// LANGUAGE is a list of languages by preference ("sv:de"); the first that the program speaks
// wins: English (its own words) or Chinese (its catalogue). Nullopt when it names neither.
std::optional<bool> FirstSpokenIsChinese(std::string_view list) {
  while (!list.empty()) {
    const std::string_view entry = list.substr(0, list.find(':'));
    if (NamesChinese(entry)) return true;
    if (NamesEnglish(entry) || NamesPlainC(entry)) return false;
    list.remove_prefix(std::min(list.size(), entry.size() + 1));
  }
  return std::nullopt;
}

// The catalogue beside the program: <exe dir>/share/locale in an unpacked folder (Windows),
// else <exe dir>/../share/locale, so that it is found in the build tree and in an installed tree.
std::filesystem::path CatalogueFolder() {
  const std::filesystem::path folder = ProgramFolder();
  if (folder.empty()) return "/usr/share/locale";
  std::error_code error;
  if (std::filesystem::is_directory(folder / "share" / "locale", error)) return folder / "share" / "locale";
  return folder.parent_path() / "share" / "locale";
}

void UseChinese() {
  if (OpenChineseCatalogue(CatalogueFolder(), kDomain)) chinese.store(true);
}

}  // namespace

bool ChineseLocale(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
  const char* locale = IsSet(lcAll) ? lcAll : IsSet(lcMessages) ? lcMessages : IsSet(lang) ? lang : nullptr;
  if (locale == nullptr || NamesPlainC(locale)) return false;
  // LANGUAGE, the user's list of preferred languages, outranks the locale's own language; one
  // that names no language the program speaks leaves its words untranslated, as gettext does.
  if (IsSet(language)) return FirstSpokenIsChinese(language).value_or(false);
  return NamesChinese(locale);
}

void ChooseMessageLanguage() {
  static std::once_flag once;
  std::call_once(once, [] {
    const auto language = EnvironmentValue("LANGUAGE"), lcAll = EnvironmentValue("LC_ALL"),
               lcMessages = EnvironmentValue("LC_MESSAGES"), lang = EnvironmentValue("LANG");
    auto value = [](const std::optional<std::string>& v) { return v ? v->c_str() : nullptr; };
    // Where the environment names no language at all, the system's display language decides
    // (Windows keeps it apart from the environment).
    const bool environmentSilent = !language && !lcAll && !lcMessages && !lang;
    if (ChineseLocale(value(language), value(lcAll), value(lcMessages), value(lang)) ||
        (environmentSilent && SystemLanguageIsChinese())) {
      UseChinese();
    }
  });
}

bool ChineseMessages() { return chinese.load(); }

std::string Tr(const char* english) { return ChineseMessages() ? CatalogueText(english) : english; }

}  // namespace lecdl
