#pragma once

// "获取地址": reads the series address typed in the window into the episode list.

#include <string>
#include <string_view>

#include "app/form.h"
#include "app/hosts.h"
#include "net/fetch_session.h"
#include "scrape/page_order.h"

namespace lecdl {

// True when the text holds the video site host directly followed by "/serie".
bool IsSeriesAddress(std::string_view text, const Hosts& hosts);

// The message shown for an address that is not a series address.
std::string NotASeriesAddressMessage(const Hosts& hosts);

// Reads the series of the address box: course title, then one row per episode (title, video-file
// address, "等待处理"), honouring the range option; reports each episode to the usage counter.
// Up to `jobs` episodes are fetched at the same time; rows, labels and skips come in page order
// as with 1, only an edit of the range boxes during the run may take effect up to `jobs` links
// later.
void ReadSeries(FormPort& form, const Hosts& hosts, int jobs = kDefaultFetchJobs);

// Counts one fetched resource on the statistics host and returns the new total as the counter gave
// it, read with the plain total request instead when the count was not confirmed. The usage line
// shows it (UsageLineText).
std::string CountOneUse(const Hosts& hosts, FetchSession* session = nullptr);

// The usage line for a total as the counter gave it.
std::string UsageLineText(std::string_view total);

}  // namespace lecdl
