// The usage counters' own address split: a lower-case host without its port, a path that is the
// rest of the address from a "/".

#include <string>

#include "check.h"
#include "net/stats_fetch.h"
#include "text/text.h"

using namespace lecdl;
using lecdl::fuzz::EndsWith;
using lecdl::fuzz::StartsWith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view address(reinterpret_cast<const char*>(data), size);
  const StatsAddress where = SplitStatsAddress(address);
  for (const char c : where.host) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
  FUZZ_CHECK(FindText(where.host, ":") == -1);  // a trail byte may be ":"; it is no separator
  FUZZ_CHECK(StartsWith(where.path, "/"));
  FUZZ_CHECK(where.path == "/" || EndsWith(address, where.path));
  if (FindText(address, ":") == -1) FUZZ_CHECK(where.port == 80);

  // The completed headers keep the caller's text in front and end every added line.
  const std::string headers = CompleteStatsHeaders(address, address);
  FUZZ_CHECK(StartsWith(headers, address));
  FUZZ_CHECK(headers.size() == address.size() || EndsWith(headers, "\r\n"));
  return 0;
}
