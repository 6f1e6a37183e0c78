#include "cli/catalogue.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

namespace lecdl {

namespace {

const char* domainName = nullptr;

// "C", "POSIX" and their variants ("C.UTF-8"): the locale of no language.
bool NamesNoLanguage(std::string_view locale) {
  const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  return name == "C" || name == "POSIX";
}

}  // namespace

bool OpenChineseCatalogue(const std::filesystem::path& localeFolder, const char* domain) {
  // A Chinese locale that is not installed leaves LC_MESSAGES at "C", where gettext ignores
  // LANGUAGE; C.UTF-8 is built into the C library and lets LANGUAGE pick the catalogue.
  const char* set = std::setlocale(LC_MESSAGES, "");
  if (set == nullptr || NamesNoLanguage(set)) set = std::setlocale(LC_MESSAGES, "C.UTF-8");
  if (set == nullptr) return false;  // no locale takes a catalogue: English it stays
  ::setenv("LANGUAGE", "zh_CN", 1);
  ::bindtextdomain(domain, localeFolder.c_str());
  ::bind_textdomain_codeset(domain, "UTF-8");  // terminal output is UTF-8 whatever LC_CTYPE says
  domainName = domain;
  return true;
}

const char* CatalogueText(const char* english) {
  return domainName == nullptr ? english : ::dgettext(domainName, english);
}

}  // namespace lecdl
