#pragma once

// "update": a course folder brought in step with its series as the site lists it now, by the
// folder's record. Episodes new on the site are fetched, a changed title or place renames the
// file (never fetches it again), an episode gone from the site is named and kept, a complete file
// that went missing is fetched again. A file the record does not give to the series is never
// touched.

#include <filesystem>
#include <string>
#include <vector>

#include "app/hosts.h"
#include "engine/download_engine.h"
#include "net/cancel_token.h"
#include "ops/episode_task.h"
#include "ops/form.h"
#include "ops/outcome.h"
#include "ops/page_order.h"
#include "ops/rename_order.h"
#include "text/cause.h"

namespace lecdl {

enum class UpdateAction {
  Complete,    // in step: nothing to do
  New,         // on the site and not complete in the folder: fetched (a part already there resumes)
  Renamed,     // its file takes a new name, `from` to `name`
  Missing,     // the record holds it complete, its file is gone: fetched again
  Gone,        // in the folder, no longer on the site: kept
  OtherVideo,  // the site has another video for it now (seen with `recheck`): kept as it is
};

struct UpdateStep {
  UpdateAction action = UpdateAction::Complete;
  int position = 0;   // on the series page; 0 for an episode gone from the site
  std::string title;  // GBK; "" for an episode gone from the site (the site no longer names it)
  std::string name;   // UTF-8: the file's name once the folder is in step
  std::string from;   // UTF-8: its name before, when it is renamed
  std::string url;    // the video address; "" where the site's is unknown
  std::string playId;
  Cause problem;      // why a new episode cannot be fetched (its address page)
};

struct FolderPlan {
  std::filesystem::path folder;
  std::string seriesId;
  std::string courseTitle;  // GBK, as the series page has it now
  bool numbered = false;
  std::vector<UpdateStep> steps;  // page order, then the episodes gone from the site
  std::vector<Rename> renames;    // in the order they are made
  Cause failure;                  // the folder cannot be brought in step: nothing is done

  int Count(UpdateAction action) const;
};

struct UpdateOptions {
  bool numberFiles = false;  // numbered whatever the record says
  bool recheck = false;      // the address pages of known episodes read again
  int jobs = kDefaultFetchJobs;
};

// The course folders `directory` holds: itself when its record names a series, else each folder
// directly in it (a link is not followed) whose record names one, sorted by name.
std::vector<std::filesystem::path> CourseFoldersIn(const std::filesystem::path& directory);

// Reads the folder's record and its series page, and the address pages of the episodes the record
// does not know by play id (of all of them with `recheck`), and decides every step. Changes
// nothing. An episode is known by its play id, else (a record of an earlier version) by its video
// address.
FolderPlan PlanFolderUpdate(const std::filesystem::path& folder, const Hosts& hosts, const UpdateOptions& options,
                            const CancelToken* cancel);

// Carries the plan out: the renames first, each written into the record before it is made so a
// run ended half-way is finished by the next; then the new and missing episodes, fetched on
// `settings.parallel` lanes and reported as rows. One item per rename that failed and per episode
// fetched.
RunOutcome ApplyFolderUpdate(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings,
                             const FolderPlan& plan);

}  // namespace lecdl
