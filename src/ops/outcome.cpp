#include "ops/outcome.h"

#include <algorithm>

namespace lecdl {

bool RunOutcome::Succeeded() const {
  if (end != RunEnd::Finished || failure) return false;
  const bool itemsDone = std::all_of(items.begin(), items.end(), [](const ItemOutcome& item) {
    return item.state == ItemState::Done || item.state == ItemState::AlreadyComplete;
  });
  return itemsDone && std::all_of(parts.begin(), parts.end(), [](const RunOutcome& part) { return part.Succeeded(); });
}

int RunOutcome::Count(ItemState state) const {
  int count = static_cast<int>(std::count_if(items.begin(), items.end(),
                                             [state](const ItemOutcome& item) { return item.state == state; }));
  for (const RunOutcome& part : parts) count += part.Count(state);
  return count;
}

ItemOutcome& RunOutcome::Add(int position, std::string name, ItemState state, Cause cause) {
  items.push_back(ItemOutcome{position, std::move(name), state, std::move(cause), {}});
  return items.back();
}

}  // namespace lecdl
