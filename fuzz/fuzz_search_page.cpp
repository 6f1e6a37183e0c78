// The search page cuts over any page text: a page count that is a number of the page, results
// whose fields hold no marker of their own cut.

#include <string>

#include "check.h"
#include "site/search_page.h"
#include "text/text.h"

using namespace lecdl;
using lecdl::fuzz::Contains;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  (void)PageCountOf(page);
  for (const SearchResult& result : SearchResultsOf(page)) {
    FUZZ_CHECK(FindText(result.courseName, "\" href=\"serie") == -1);
    FUZZ_CHECK(FindText(result.teacher, "<a title=\"") == -1 && FindText(result.school, "<a title=\"") == -1);
    FUZZ_CHECK(FindText(result.seriesId, ".shtml") == -1);
    // The result list is cut at "score", so no field can hold it.
    for (const std::string* field : {&result.courseName, &result.teacher, &result.school, &result.seriesId}) {
      FUZZ_CHECK(FindText(*field, "score") == -1 && !Contains(*field, std::string_view("\0", 1)));
    }
  }
  return 0;
}
