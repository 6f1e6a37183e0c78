#pragma once

// Renames inside one folder, put in an order in which none lands on a name still in use: a rename
// waits for the one that frees its new name, and a cycle (a→b, b→a) goes through a temporary name
// of ours. Names are compared as a volume that ignores letter case sees them, so the same order
// holds on every disk.

#include <functional>
#include <string>
#include <vector>

namespace lecdl {

struct Rename {
  std::string from;  // UTF-8 file names in one folder
  std::string to;
  bool operator==(const Rename&) const = default;
};

// The steps that carry out `wanted`, in order. Every new name must be free at the start or be one
// of the old names, and no two renames may share an old name or a new one; then each step's new
// name is free when it runs. A rename to its own name is no step; one that changes letter case
// only is a step of its own. `temporaryName` is asked once for each cycle: a name of ours that is
// free and differs from every name in `wanted`.
std::vector<Rename> OrderRenames(const std::vector<Rename>& wanted, const std::function<std::string()>& temporaryName);

}  // namespace lecdl
