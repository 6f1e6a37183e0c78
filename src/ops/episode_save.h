#pragma once

// One episode saved into its course folder: the file the folder's record gives it (or a free
// one), locked against a second process for as long as the task works on it, fetched by the
// engine, and recorded complete.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ops/form.h"
#include "engine/download_engine.h"
#include "ops/episode_task.h"
#include "ops/events.h"
#include "ops/outcome.h"

namespace lecdl {

struct EpisodeSource {
  std::string seriesId;
  std::string url;          // the video-file address
  std::string gbkBaseName;  // the safe file name without extension
  std::string playId = {};  // the episode's on the site, kept in the folder's record
};

// An address without a path is what a page that names no video leaves: never downloaded.
bool NamesAVideo(std::string_view address);

// Saves the episode into `folder`. `note` of the result tells of a numbered name.
struct EpisodeSaved {
  EpisodeResult result = EpisodeResult::Failed;
  Cause cause;
  std::string note;   // UTF-8
  std::filesystem::path path;  // the file chosen for the episode; empty before one was
  std::int64_t bytes = 0;      // its size once saved or found complete
};
EpisodeSaved SaveEpisode(RunWaits& form, DownloadEngine& engine, const DownloadSettings& settings,
                         const std::filesystem::path& folder, const EpisodeSource& source,
                         const ProgressWatch& onProgress);

// SaveEpisode with its row told: `event` (row, title, address and the rest already set) goes to
// `events` as Downloading after every progress poll, then with its end: done, already complete or
// failed, with the path, bytes and cause. A cancelled episode's end is not told; otherwise `item`
// gets its state, cause and note.
EpisodeSaved SaveEpisodeAsRow(RunWaits& form, DownloadEngine& engine, const DownloadSettings& settings,
                              const std::filesystem::path& folder, const EpisodeSource& source, RowEvent event,
                              OperationEvents& events, ItemOutcome& item);

}  // namespace lecdl
