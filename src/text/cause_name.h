#pragma once

// Each cause's stable name for scripts (`--json`'s "cause"): lower case words joined by "_",
// the code's own name ("host_not_found", "http_status"). Names never change once given: a script
// keys on them. Compiled with -Werror=switch, as the texts are, so a new code without its name
// does not build.

#include "text/cause.h"

namespace lecdl {

// "" for CauseCode::None and CauseCode::Count.
const char* CauseCodeName(CauseCode code);

}  // namespace lecdl
