#include "cli/outcome_report.h"

#include <ostream>
#include <string>
#include <vector>

#include "text/encoding.h"

namespace lecdl {

namespace {

void ReportItems(const RunOutcome& outcome, const std::string& prefix, std::ostream& err) {
  const std::string where = prefix.empty() ? std::string() : prefix + ": ";
  if (!outcome.failure.empty()) err << where << outcome.failure << '\n';
  for (const std::string& note : outcome.notes) err << where << note << '\n';
  for (const ItemOutcome& item : outcome.items) {
    const std::string name = GbkToUtf8(item.name);
    if (!item.note.empty()) err << where << item.note << '\n';
    if (item.state == ItemState::Failed) err << where << "failed: " << name << ": " << item.cause << '\n';
    if (item.state == ItemState::Skipped) err << where << "skipped: " << name << ": " << item.cause << '\n';
  }
  for (const RunOutcome& part : outcome.parts) ReportItems(part, "series " + part.subject, err);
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
  const std::vector<std::pair<ItemState, const char*>> counts = {{ItemState::Done, "done"},
                                                                 {ItemState::AlreadyComplete, "already complete"},
                                                                 {ItemState::Failed, "failed"},
                                                                 {ItemState::Skipped, "skipped"}};
  std::string summary;
  for (const auto& [state, words] : counts) {
    const int n = outcome.Count(state);
    if (n == 0) continue;
    summary += (summary.empty() ? "" : ", ") + std::to_string(n) + " " + words;
  }
  if (outcome.end == RunEnd::Cancelled) summary += std::string(summary.empty() ? "" : "; ") + "cancelled";
  if (!summary.empty()) err << summary << '\n';
}

}  // namespace lecdl
