#pragma once

// What the command line says at the end of a run, and its exit status, from the run's outcome.

#include <string>

#include "ops/outcome.h"

namespace lecdl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitIncomplete = 1;  // something could not be read, resolved or saved
inline constexpr int kExitBadInput = 2;    // bad usage or bad input; nothing written
inline constexpr int kExitInterrupted = 130;

// 2 refused, 130 cancelled, 0 when everything asked for was done, else 1.
int ExitStatus(const RunOutcome& outcome);

// What the report knows beside the outcome.
struct ReportFacts {
  bool files = false;   // the items are files written: "saved", and a cancelled run resumes
  std::string folder;   // UTF-8: where they went; "" when not to be named
  bool quiet = false;   // errors and the summary only: no notes
  const char* doneWords = nullptr;  // the summary's words for items done, "%s done" unless given
};

// Names every failure and skip with its cause, and every note, a line each; then one summary line
// ("3 done, 1 already complete, 1 failed"; for files "3 saved, ...; files in DIR"). A run that
// handled no item and wrote no files has no summary. A cancelled run of files says that the
// same command resumes it.
std::string OutcomeReport(const RunOutcome& outcome, const ReportFacts& facts = {});

// The report's lines of failures, skips and notes alone, without the summary.
std::string OutcomeProblems(const RunOutcome& outcome, bool quiet);

// What a cancelled command that writes files says last.
std::string ResumeHint();

}  // namespace lecdl
