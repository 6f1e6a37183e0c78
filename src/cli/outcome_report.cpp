#include "cli/outcome_report.h"

#include <ostream>
#include <string>
#include <vector>

#include "cli/core_texts.h"
#include "cli/message_pattern.h"
#include "cli/translate.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

void ReportItems(const RunOutcome& outcome, const std::string& prefix, std::ostream& err) {
  const std::string where = prefix.empty() ? std::string() : prefix + ": ";
  if (!outcome.failure.empty()) err << where << CauseText(outcome.failure) << '\n';
  for (const std::string& note : outcome.notes) err << where << CauseText(note) << '\n';
  for (const ItemOutcome& item : outcome.items) {
    const std::string name = GbkToUtf8(item.name);
    if (!item.note.empty()) err << where << CauseText(item.note) << '\n';
    const std::vector<std::string> parts = {name, CauseText(item.cause)};
    if (item.state == ItemState::Failed) err << where << TrFill("failed: %s: %s", parts) << '\n';
    if (item.state == ItemState::Skipped) err << where << TrFill("skipped: %s: %s", parts) << '\n';
  }
  for (const RunOutcome& part : outcome.parts) ReportItems(part, TrFill("series %s", {part.subject}), err);
}

}  // namespace

int ExitStatus(const RunOutcome& outcome) {
  if (outcome.end == RunEnd::Refused) return kExitBadInput;
  if (outcome.end == RunEnd::Cancelled) return kExitInterrupted;
  return outcome.Succeeded() ? kExitOk : kExitIncomplete;
}

void ReportOutcome(const RunOutcome& outcome, std::ostream& err) {
  if (outcome.end == RunEnd::Refused) return;
  ReportItems(outcome, {}, err);
  const std::vector<std::pair<ItemState, const char*>> counts = {
      {ItemState::Done, TrMark("%s done")},
      {ItemState::AlreadyComplete, TrMark("%s already complete")},
      {ItemState::Failed, TrMark("%s failed")},
      {ItemState::Skipped, TrMark("%s skipped")}};
  std::string summary;
  for (const auto& [state, words] : counts) {
    const int n = outcome.Count(state);
    if (n == 0) continue;
    summary += (summary.empty() ? "" : Tr(", ")) + TrFill(words, {std::to_string(n)});
  }
  if (outcome.end == RunEnd::Cancelled) summary += (summary.empty() ? "" : Tr("; ")) + Tr("cancelled");
  if (!summary.empty()) err << summary << '\n';
}

}  // namespace lecdl
