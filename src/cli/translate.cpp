#include "cli/translate.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "cli/catalogue.h"
#include "os/program_place.h"

namespace lecdl {

namespace {

constexpr const char* kDomain = "lecdl";

std::atomic<bool> chinese{false};

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

bool NamesChinese(std::string_view locale) { return locale.substr(0, 2) == "zh"; }

// "C", "POSIX" and their variants ("C.UTF-8"): the locale of no language.
bool NamesNoLanguage(std::string_view locale) {
  const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  return name == "C" || name == "POSIX";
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
  if (locale == nullptr || NamesNoLanguage(locale)) return false;
  // LANGUAGE, the user's list of preferred languages, outranks the locale's own language.
  return NamesChinese(IsSet(language) ? language : locale);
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
