#pragma once

// What the command line says at the end of a run, and its exit status, from the run's outcome.

#include <iosfwd>

#include "ops/outcome.h"

namespace lecdl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitIncomplete = 1;  // something could not be read, resolved or saved
inline constexpr int kExitBadInput = 2;    // bad usage or bad input; nothing written
inline constexpr int kExitInterrupted = 130;

// 2 refused, 130 cancelled, 0 when everything asked for was done, else 1.
int ExitStatus(const RunOutcome& outcome);

// Names every failure and skip with its cause, and every note, on `err`; then, when the run
// handled any item, one summary line ("3 done, 1 already complete, 1 failed").
void ReportOutcome(const RunOutcome& outcome, std::ostream& err);

}  // namespace lecdl
