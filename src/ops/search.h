#pragma once

// "搜索": searches the video site by keyword in one of five fields and lists the series found.

#include <string>

#include "ops/form.h"
#include "app/hosts.h"
#include "ops/outcome.h"

namespace lecdl {

// The search type of a field: "all", "sw_title", "sw_teacher", "sw_school", "sw_caption".
std::string SearchTypeOf(Radio field);

// Walks every result page of the keyword in the selected field and fills the result list; a first
// page with results and no last-page link is the only page. One item per result page; a page that
// cannot be read fails its item (the first page: the whole search).
RunOutcome SearchSite(FormPort& form, const Hosts& hosts);

// Shows the course name of the current result row.
void ShowResultTitle(FormPort& form);

}  // namespace lecdl
