#include "cli/translate.h"

#include <libintl.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>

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

// The catalogue beside the program: <exe dir>/../share/locale, so that it is found in the build
// tree and in an installed tree alike.
std::filesystem::path CatalogueFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "/usr/share/locale";
  return exe.parent_path().parent_path() / "share" / "locale";
}

void UseChinese() {
  // A Chinese locale that is not installed leaves LC_MESSAGES at "C", where gettext ignores
  // LANGUAGE; C.UTF-8 is built into the C library and lets LANGUAGE pick the catalogue.
  const char* set = std::setlocale(LC_MESSAGES, "");
  if (set == nullptr || NamesNoLanguage(set)) set = std::setlocale(LC_MESSAGES, "C.UTF-8");
  if (set == nullptr) return;  // no locale takes a catalogue: English it stays
  ::setenv("LANGUAGE", "zh_CN", 1);
  ::bindtextdomain(kDomain, CatalogueFolder().c_str());
  ::bind_textdomain_codeset(kDomain, "UTF-8");  // terminal output is UTF-8 whatever LC_CTYPE says
  chinese.store(true);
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
    if (ChineseLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                      std::getenv("LANG"))) {
      UseChinese();
    }
  });
}

bool ChineseMessages() { return chinese.load(); }

std::string Tr(const char* english) { return ChineseMessages() ? ::dgettext(kDomain, english) : english; }

}  // namespace lecdl
