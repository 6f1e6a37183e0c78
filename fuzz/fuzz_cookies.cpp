// The cookie jar merge: spaces gone from what was received, no deleted cookie kept, no entry
// twice, no line break that the inputs did not hold.

#include <fuzzer/FuzzedDataProvider.h>

#include <set>
#include <string>

#include "check.h"
#include "net/cookies.h"
#include "text/text.h"

using namespace lecdl;
using lecdl::fuzz::Contains;
using lecdl::fuzz::EndsWith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::string received = input.ConsumeRandomLengthString(512);
  std::string jar = input.ConsumeRemainingBytesAsString();
  const bool hadLineEnds = Contains(jar + received, "\r") || Contains(jar + received, "\n");

  const std::string merged = MergeCookies(jar, received);
  FUZZ_CHECK(merged == jar);
  FUZZ_CHECK(FindText(received, " ") == -1 && FindText(received, "\xA1\xA1") == -1);
  if (!hadLineEnds) FUZZ_CHECK(!Contains(jar, "\r") && !Contains(jar, "\n"));

  std::set<std::string> seen;
  for (const std::string& entry : SplitText(jar, "; ")) {
    FUZZ_CHECK(seen.insert(entry).second);
    FUZZ_CHECK(!EndsWith(entry, "=deleted"));
  }
  return 0;
}
