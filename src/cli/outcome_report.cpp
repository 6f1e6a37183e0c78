#include "cli/outcome_report.h"

#include <sstream>
#include <string>
#include <vector>

#include "cli/translate.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

void ReportItems(const RunOutcome& outcome, const std::string& prefix, const ReportFacts& facts, std::ostream& err) {
  const std::string where = prefix.empty() ? std::string() : prefix + ": ";
  if (!outcome.failure.empty()) err << where << outcome.failure << '\n';
  if (!facts.quiet) {
    for (const std::string& note : outcome.notes) err << where << note << '\n';
  }
  for (const ItemOutcome& item : outcome.items) {
    const std::string name = GbkToUtf8(item.name);
    if (!item.note.empty() && !facts.quiet) err << where << item.note << '\n';
    if (item.state == ItemState::Failed) err << where << Tr("failed: ") << name << ": " << item.cause << '\n';
    if (item.state == ItemState::Skipped) err << where << Tr("skipped: ") << name << ": " << item.cause << '\n';
  }
  for (const RunOutcome& part : outcome.parts) ReportItems(part, Tr("series ") + part.subject, facts, err);
}

}  // namespace

int ExitStatus(const RunOutcome& outcome) {
  if (outcome.end == RunEnd::Refused) return kExitBadInput;
  if (outcome.end == RunEnd::Cancelled) return kExitInterrupted;
  return outcome.Succeeded() ? kExitOk : kExitIncomplete;
}

std::string ResumeHint() { return Tr("interrupted; run the same command again to resume"); }

std::string OutcomeReport(const RunOutcome& outcome, const ReportFacts& facts) {
  if (outcome.end == RunEnd::Refused) return {};
  std::ostringstream err;
  ReportItems(outcome, {}, facts, err);
  const std::vector<std::pair<ItemState, std::string>> counts = {
      {ItemState::Done, facts.files ? Tr("saved") : Tr("done")},
      {ItemState::AlreadyComplete, Tr("already complete")},
      {ItemState::Failed, Tr("failed")},
      {ItemState::Skipped, Tr("skipped")}};
  std::string summary;
  for (const auto& [state, words] : counts) {
    const int n = outcome.Count(state);
    if (n == 0) continue;
    summary += (summary.empty() ? "" : ", ") + std::to_string(n) + " " + words;
  }
  const bool anyFile = outcome.Count(ItemState::Done) + outcome.Count(ItemState::AlreadyComplete) > 0;
  if (facts.files && summary.empty()) summary = Tr("nothing saved");
  if (outcome.end == RunEnd::Cancelled) {
    summary += (summary.empty() ? "" : "; ") + (facts.files ? ResumeHint() : Tr("cancelled"));
  } else if (facts.files && anyFile && !facts.folder.empty()) {
    summary += "; " + Tr("files in") + " " + facts.folder;
  }
  if (!summary.empty()) err << summary << '\n';
  return err.str();
}

}  // namespace lecdl
