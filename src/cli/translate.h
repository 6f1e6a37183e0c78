#pragma once

// Every message the command line prints goes through Tr: the English text is the key, and the
// catalogue of the user's language gives the words shown. Chinese when the locale is Chinese,
// English otherwise; the language is chosen once, before the first message.

#include <string>

namespace lecdl {

std::string Tr(const char* english);

// Marks an English text for the catalogue where it is stored rather than shown (a table entry);
// Tr translates it when it is shown.
constexpr const char* TrMark(const char* english) { return english; }

// The language of this run's messages, from the environment, as gettext reads it: the locale is
// the first set of LC_ALL, LC_MESSAGES, LANG; under none or plain C/POSIX, English whatever
// LANGUAGE says; else (C.UTF-8 too) LANGUAGE decides where set: Chinese when it names Chinese
// before English; unset, Chinese when the locale is Chinese. Call it before any thread starts:
// it may set LC_MESSAGES and LANGUAGE for this process so that the catalogue is found even where
// no Chinese locale is installed.
void ChooseMessageLanguage();

// Whether this run speaks Chinese (after ChooseMessageLanguage).
bool ChineseMessages();

// The choice itself, from the variables' values (nullptr for an unset one).
bool ChineseLocale(const char* language, const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace lecdl
