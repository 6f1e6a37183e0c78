#pragma once

// The cuts of the site's search result pages, apart from fetching and from the form.

#include <string>
#include <string_view>
#include <vector>

namespace lecdl {

// One series found on a result page; "" where the piece lacks a marker.
struct SearchResult {
  std::string courseName;
  std::string teacher;
  std::string school;
  std::string seriesId;
};

// The number of result pages that the first page's last-page link names; 0 when it names none.
int PageCountOf(std::string_view firstPage);

// The series of one result page, in page order: one per result piece that names a speaker. The
// list runs from "comVideoList" to the pager, or to the end of a page that has none.
std::vector<SearchResult> SearchResultsOf(std::string_view page);

}  // namespace lecdl
