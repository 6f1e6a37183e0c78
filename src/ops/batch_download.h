#pragma once

// "下载选中资源": every ticked search result downloaded whole, each series into its own folder
// under the series save directory together with its details file.

#include "ops/form.h"
#include "app/hosts.h"
#include "ops/outcome.h"
#include "engine/download_engine.h"
#include "ops/episode_task.h"

namespace lecdl {

// One part per ticked row (its subject the series id), holding its episodes. A series whose page
// cannot be read gets no folder and no details file; a skipped episode makes its series fail.
RunOutcome BatchDownload(FormPort& form, DownloadEngine& engine, const Hosts& hosts,
                         const DownloadSettings& settings = {});

}  // namespace lecdl
