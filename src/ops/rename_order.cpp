#include "ops/rename_order.h"

#include <algorithm>
#include <unordered_map>

#include "text/letter_case.h"

namespace lecdl {

std::vector<Rename> OrderRenames(const std::vector<Rename>& wanted, const std::function<std::string()>& temporaryName) {
  std::vector<Rename> moves;
  for (const Rename& rename : wanted) {
    if (rename.from != rename.to) moves.push_back(rename);
  }
  const size_t n = moves.size();
  std::unordered_map<std::u16string, size_t> movedFrom;  // folded old name → its rename
  std::vector<std::u16string> newKey(n);
  for (size_t i = 0; i < n; ++i) {
    movedFrom.emplace(FoldedCase(moves[i].from), i);
    newKey[i] = FoldedCase(moves[i].to);
  }
  std::vector<bool> done(n, false);
  // The rename that must run before `i` because it frees i's new name; n when none is pending. One
  // that changes only its own letter case waits for nothing.
  const auto waitsFor = [&](size_t i) {
    const auto it = movedFrom.find(newKey[i]);
    return it == movedFrom.end() || it->second == i || done[it->second] ? n : it->second;
  };

  std::vector<Rename> steps;
  std::vector<bool> walked(n, false);
  for (size_t start = 0; start < n; ++start) {
    if (done[start]) continue;
    // Follow the renames each one waits for. Every name is freed by one rename at most and taken
    // by one at most, so the walk ends at one that waits for nothing (a chain), or comes back to
    // `start` (a cycle: nothing outside a cycle waits for one of its renames).
    std::vector<size_t> chain;
    size_t k = start;
    while (k != n && !walked[k]) {
      walked[k] = true;
      chain.push_back(k);
      k = waitsFor(k);
    }
    const bool cycle = k == start;
    std::string aside;
    if (cycle) {
      // The first rename's file steps aside, freeing the name the last one of the cycle takes.
      aside = temporaryName();
      steps.push_back({moves[start].from, aside});
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      if (cycle && *it == start) continue;
      steps.push_back(moves[*it]);
      done[*it] = true;
    }
    if (cycle) {
      steps.push_back({aside, moves[start].to});
      done[start] = true;
    }
  }
  return steps;
}

}  // namespace lecdl
