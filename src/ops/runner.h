#pragma once

// "全部下载", "下载选中" and "重新下载视频": the episode rows of the list saved one after the other
// into the course folder under the episode save directory, each row showing its state.

#include <string>
#include <string_view>

#include "ops/form.h"
#include "ops/outcome.h"
#include "engine/download_engine.h"
#include "ops/episode_task.h"

namespace lecdl {

// Each returns what became of every row it processed. The save folder, the course and the rows'
// file names are read once, when the command starts: a folder picked during the run, or a series
// read meanwhile, changes nothing of it.
RunOutcome DownloadAll(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings = {});
RunOutcome DownloadChecked(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings = {});
// The row current when the command starts, without a closing message.
RunOutcome DownloadAgain(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings = {});

// The folder a course's files go to by its title: the save directory and the course title made
// safe (the series id when the title is empty; the save directory itself before any series was
// read). GBK. The folder a run uses may carry a number after the title (see ClaimCourseFolder).
std::string CourseFolder(std::string_view saveDirectory, std::string_view courseTitle, std::string_view seriesId);

}  // namespace lecdl
