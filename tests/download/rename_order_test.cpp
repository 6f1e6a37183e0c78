// Renames in an order that never lands on a name in use: chains run from their end, cycles go
// through a temporary name, and letter case is compared as a volume that ignores it does.
#include "ops/rename_order.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "text/letter_case.h"

namespace lecdl {
namespace {

// Carries out `steps` on a folder holding `names` (each file's content is its first name) and
// fails when a step lands on a name in use or starts from one that is not there. The folder
// afterwards, name → content.
std::map<std::string, std::string> Carry(const std::vector<std::string>& names, const std::vector<Rename>& steps) {
  std::map<std::u16string, std::pair<std::string, std::string>> folder;  // folded → (name, content)
  for (const std::string& name : names) folder[FoldedCase(name)] = {name, name};
  for (const Rename& step : steps) {
    const auto from = folder.find(FoldedCase(step.from));
    EXPECT_NE(from, folder.end()) << step.from << " is not there";
    if (from == folder.end()) continue;
    const std::string content = from->second.second;
    folder.erase(from);
    EXPECT_EQ(folder.count(FoldedCase(step.to)), 0u) << step.from << " -> " << step.to << " lands on a name in use";
    folder[FoldedCase(step.to)] = {step.to, content};
  }
  std::map<std::string, std::string> result;
  for (const auto& [key, file] : folder) result[file.first] = file.second;
  return result;
}

struct Case {
  const char* what;
  std::vector<std::string> folder;  // the names there at the start
  std::vector<Rename> wanted;
  std::vector<Rename> steps;        // the order expected
};

TEST(OrderRenames, NeverLandsOnANameInUse) {
  const std::vector<Case> cases = {
      {"nothing", {"a"}, {}, {}},
      {"one rename", {"a", "x"}, {{"a", "b"}}, {{"a", "b"}}},
      {"a rename to its own name is no step", {"a"}, {{"a", "a"}}, {}},
      {"letter case only", {"a.flv"}, {{"a.flv", "A.flv"}}, {{"a.flv", "A.flv"}}},
      {"a chain runs from its end", {"05", "06"}, {{"05", "06"}, {"06", "07"}}, {{"06", "07"}, {"05", "06"}}},
      {"a longer chain given in any order",
       {"1", "2", "3"},
       {{"2", "3"}, {"1", "2"}, {"3", "4"}},
       {{"3", "4"}, {"2", "3"}, {"1", "2"}}},
      {"a swap goes through a temporary name",
       {"a", "b"},
       {{"a", "b"}, {"b", "a"}},
       {{"a", "~1"}, {"b", "a"}, {"~1", "b"}}},
      {"a cycle of three", {"1", "2", "3"}, {{"1", "2"}, {"2", "3"}, {"3", "1"}},
       {{"1", "~1"}, {"3", "1"}, {"2", "3"}, {"~1", "2"}}},
      {"a new name that differs from an old one in letter case waits for it",
       {"x", "b.flv"},
       {{"x", "B.flv"}, {"b.flv", "y"}},
       {{"b.flv", "y"}, {"x", "B.flv"}}},
      {"chains, cycles and lone renames together",
       {"a", "b", "c", "d", "e", "f"},
       {{"a", "b"}, {"b", "a"}, {"c", "d"}, {"d", "g"}, {"e", "f"}, {"f", "e"}},
       {{"a", "~1"}, {"b", "a"}, {"~1", "b"}, {"d", "g"}, {"c", "d"}, {"e", "~2"}, {"f", "e"}, {"~2", "f"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int temporaries = 0;
    const std::vector<Rename> steps = OrderRenames(c.wanted, [&] { return "~" + std::to_string(++temporaries); });
    EXPECT_EQ(steps, c.steps);
    // Whatever the order, each file ends at the name it was meant to have, and the others stay.
    std::map<std::string, std::string> expected;
    for (const std::string& name : c.folder) expected[name] = name;
    for (const Rename& rename : c.wanted) expected.erase(rename.from);
    for (const Rename& rename : c.wanted) expected[rename.to] = rename.from;
    EXPECT_EQ(Carry(c.folder, steps), expected);
  }
}

// A renumbering of a long series, every file moving up one place: one chain, no temporary.
TEST(OrderRenames, ARenumberingOfTwoHundredFilesIsOneChain) {
  std::vector<std::string> folder;
  std::vector<Rename> wanted;
  for (int i = 1; i <= 200; ++i) {
    folder.push_back(std::to_string(i));
    wanted.push_back({std::to_string(i), std::to_string(i + 1)});
  }
  const std::vector<Rename> steps = OrderRenames(wanted, [] { return std::string("~"); });
  ASSERT_EQ(steps.size(), 200u);
  EXPECT_EQ(steps.front(), (Rename{"200", "201"}));
  EXPECT_EQ(steps.back(), (Rename{"1", "2"}));
  EXPECT_EQ(Carry(folder, steps).count("1"), 0u);
}

}  // namespace
}  // namespace lecdl
