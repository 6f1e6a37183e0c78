// The safe-name rule: whatever a page calls a course or an episode, the name is one path
// component on disk, never "" or a dot name, within the length bound, and no two rows share one.

#include <fuzzer/FuzzedDataProvider.h>

#include <set>
#include <string>
#include <vector>

#include "os/path_text.h"
#include "check.h"
#include "ops/safe_name.h"
#include "text/text.h"

using namespace lecdl;
using lecdl::fuzz::Contains;

namespace {

// The name as the file system gets it.
std::string Native(const std::string& name) { return TextPath(name).native(); }

void CheckComponent(const std::string& name) {
  FUZZ_CHECK(!name.empty() && name != "." && name != "..");
  FUZZ_CHECK(!Contains(name, "/") && !Contains(name, std::string_view("\0", 1)));
  FUZZ_CHECK(name.back() != '.' && name.back() != ' ');
  const std::string native = Native(name);
  FUZZ_CHECK(!native.empty() && native != "." && native != "..");
  FUZZ_CHECK(!Contains(native, "/") && !Contains(native, std::string_view("\0", 1)));
  FUZZ_CHECK(native.size() <= kMaxNameBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const size_t rows = input.ConsumeIntegralInRange<size_t>(1, 4);
  std::vector<std::string> titles;
  for (size_t i = 0; i + 1 < rows; ++i) titles.push_back(input.ConsumeRandomLengthString(400));
  titles.push_back(input.ConsumeRemainingBytesAsString());

  for (const std::string& title : titles) {
    const std::string name = SafeName(title);
    CheckComponent(name);
    FUZZ_CHECK(SafeName(name) == name);  // a safe name stays as it is
  }

  std::set<std::string> files;  // as a case-insensitive file system tells them apart
  for (const std::string& name : DistinctSafeNames(titles)) {
    CheckComponent(name);
    FUZZ_CHECK(files.insert(LowerAscii(Native(name))).second);
  }
  return 0;
}
