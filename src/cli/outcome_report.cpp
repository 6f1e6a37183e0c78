#include "cli/outcome_report.h"

#include <sstream>
#include <string>
#include <vector>

#include "cli/core_texts.h"
#include "cli/message_pattern.h"
#include "cli/translate.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

void ReportItems(const RunOutcome& outcome, const std::string& prefix, const ReportFacts& facts, std::ostream& err) {
  const std::string where = prefix.empty() ? std::string() : prefix + ": ";
  if (outcome.failure) err << where << CauseText(outcome.failure) << '\n';
  if (!facts.quiet) {
    for (const std::string& note : outcome.notes) err << where << CauseText(note) << '\n';
  }
  for (const ItemOutcome& item : outcome.items) {
    const std::string name = GbkToUtf8(item.name);
    if (!item.note.empty() && !facts.quiet) err << where << CauseText(item.note) << '\n';
    const std::vector<std::string> parts = {name, CauseText(item.cause)};
    if (item.state == ItemState::Failed) err << where << TrFill("failed: %s: %s", parts) << '\n';
    if (item.state == ItemState::Skipped) err << where << TrFill("skipped: %s: %s", parts) << '\n';
  }
  for (const RunOutcome& part : outcome.parts) ReportItems(part, TrFill("series %s", {part.subject}), facts, err);
}

}  // namespace

int ExitStatus(const RunOutcome& outcome) {
  if (outcome.end == RunEnd::Refused) return kExitBadInput;
  if (outcome.end == RunEnd::Cancelled) return kExitInterrupted;
  return outcome.Succeeded() ? kExitOk : kExitIncomplete;
}

std::string OutcomeProblems(const RunOutcome& outcome, bool quiet) {
  std::ostringstream err;
  ReportFacts facts;
  facts.quiet = quiet;
  ReportItems(outcome, {}, facts, err);
  return err.str();
}

std::string ResumeHint() { return Tr("interrupted; run the same command again to resume"); }

std::string OutcomeReport(const RunOutcome& outcome, const ReportFacts& facts) {
  if (outcome.end == RunEnd::Refused) return {};
  std::ostringstream err;
  ReportItems(outcome, {}, facts, err);
  const std::vector<std::pair<ItemState, const char*>> counts = {
      {ItemState::Done, facts.doneWords != nullptr ? facts.doneWords : facts.files ? TrMark("%s saved") : TrMark("%s done")},
      {ItemState::AlreadyComplete, TrMark("%s already complete")},
      {ItemState::Failed, TrMark("%s failed")},
      {ItemState::Skipped, TrMark("%s skipped")}};
  std::string summary;
  for (const auto& [state, words] : counts) {
    const int n = outcome.Count(state);
    if (n == 0) continue;
    summary += (summary.empty() ? "" : Tr(", ")) + TrFill(words, {std::to_string(n)});
  }
  const bool anyFile = outcome.Count(ItemState::Done) + outcome.Count(ItemState::AlreadyComplete) > 0;
  if (facts.files && summary.empty()) summary = Tr("nothing saved");
  if (outcome.end == RunEnd::Cancelled) {
    summary += (summary.empty() ? "" : Tr("; ")) + (facts.files ? ResumeHint() : Tr("cancelled"));
  } else if (facts.files && anyFile && !facts.folder.empty()) {
    summary += Tr("; ") + TrFill("files in %s", {facts.folder});
  }
  if (!summary.empty()) err << summary << '\n';
  return err.str();
}

}  // namespace lecdl
