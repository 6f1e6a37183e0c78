#pragma once

// The words for a cause in each language the program speaks. Every code has a text in each
// language: the tables are switches without a default, and this file's unit is compiled with
// -Werror=switch, so a new code without its words does not build.

#include <ostream>
#include <string>

#include "text/cause.h"

namespace lecdl {

enum class Language { English, Chinese };

// The code's text, with "%s" (or "%N$s") where its details go in order, then the inner cause's
// words. "" for CauseCode::None and CauseCode::Count.
const char* CausePattern(CauseCode code, Language language);

// The whole cause in `language` (UTF-8): details filled in, the inner cause in the same language.
std::string CauseWords(const Cause& cause, Language language);

// The English words, for logs and test reports.
std::ostream& operator<<(std::ostream& out, const Cause& cause);

}  // namespace lecdl
