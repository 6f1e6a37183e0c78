#pragma once

// "获取地址": reads the series address typed in the window into the episode list.

#include <string>
#include <string_view>
#include <vector>

#include "ops/form.h"
#include "app/hosts.h"
#include "ops/outcome.h"
#include "ops/page_order.h"
#include "app/use_counter.h"

namespace lecdl {

// Why a page that came whole is still unread: it has neither the course title nor the episode block.

// True when the text holds the video site host directly followed by "/serie".
bool IsSeriesAddress(std::string_view text, const Hosts& hosts);

// The series address shown as an example to whoever gave something else.
std::string SeriesAddressExample(const Hosts& hosts);

// Reads the series of the address box: course title, then one row per episode (title, video-file
// address, "等待处理"), honouring the range option; each row is counted on the usage counter
// beside the reading. Up to `jobs` episodes are fetched at the same time; rows, labels and skips
// come in page order as with 1, only an edit of the range boxes during the run may take effect up
// to `jobs` links later.
// The outcome has one item per row, in row order, its position the link's place on the series
// page: failed (with the cause) when its address page could not be read or names no video. A series page that cannot be read, or an answer
// that is no series page, fails the run with no rows; one cut
// short by a bound is used as far as it came and fails the run too.
// With `only`, just the episodes at those positions are read (with their address pages and counts);
// a position the page has no episode of refuses the read, with that position as its one item,
// before any address page is read.
RunOutcome ReadSeries(FormPort& form, const Hosts& hosts, int jobs = kDefaultFetchJobs,
                      const std::vector<int>& only = {});

}  // namespace lecdl
