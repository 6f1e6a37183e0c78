#pragma once

// The causes and notes the core gives the command line, in the run's language: a cause by its
// code, a note or the system's words for an error from the catalogue where they are fixed texts.
// A text the tables do not know is shown as it is.

#include <string>

#include "text/cause.h"

namespace lecdl {

// An English note of the core (UTF-8), or the system's words for an error.
std::string CauseText(const std::string& utf8);

// A cause in the run's language.
std::string CauseText(const Cause& cause);

}  // namespace lecdl
