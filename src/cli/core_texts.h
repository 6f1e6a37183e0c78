#pragma once

// The texts the core gives the command line, in the run's language. The core's Chinese texts
// (message boxes, labels, row states; as the window shows them) stand as they are under a Chinese
// locale and become English otherwise; the few that advise a window action become what the user
// of the command line does instead. The causes the core gives in English (an HTTP status, an OS
// error) get Chinese from the catalogue where they are fixed texts. A text the tables do not know
// is shown as it is.

#include <string>

#include "text/cause.h"

namespace lecdl {

// A Chinese text of the core (UTF-8).
std::string CoreText(const std::string& utf8);

// An English note of the core (UTF-8), or the system's words for an error.
std::string CauseText(const std::string& utf8);

// A cause in the run's language.
std::string CauseText(const Cause& cause);

}  // namespace lecdl
