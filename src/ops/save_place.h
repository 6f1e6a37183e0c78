#pragma once

// Where a series' files go: its course folder under the save folder, and each episode's file in
// it, chosen so that nothing the folder's record does not give to the series or the episode is
// ever replaced. Paths are native.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "net/cancel_token.h"
#include "text/cause.h"

namespace lecdl {

struct CourseFolderChoice {
  std::filesystem::path folder;
  std::string note;  // UTF-8; set when the folder took a numbered name
};

// The folder for the series titled `gbkCourseTitle` under `saveFolder`: the safe title (the
// series id for an empty title, never the save folder itself), or "title (2)", "title (3)", ...
// when a folder of that name is recorded for another series, has a record that cannot be read,
// or is no folder: a link is not followed, even to a folder, as a link at a file's name is not.
// Made when missing (the save folder itself must exist). nullopt with the cause in `error` when
// no folder can be made, or cancelled when `cancel` was set while waiting for its lock.
// `numbered`: the run saves its episode files with their positions in front, which the record
// then keeps for later updates.
std::optional<CourseFolderChoice> ClaimCourseFolder(const std::filesystem::path& saveFolder,
                                                    std::string_view gbkCourseTitle, const std::string& seriesId,
                                                    Cause& error, const CancelToken* cancel = nullptr,
                                                    bool numbered = false);

// The folder ClaimCourseFolder would choose, looked at only: nothing is made, locked or written
// (a dry run). A folder not there yet is the one it would make.
std::optional<CourseFolderChoice> PlanCourseFolder(const std::filesystem::path& saveFolder,
                                                   std::string_view gbkCourseTitle, const std::string& seriesId,
                                                   Cause& error);

struct EpisodeFile {
  std::filesystem::path path;
  bool complete = false;  // the record holds it complete at its present size
  std::string note;       // UTF-8; set when it took another name than `baseName`
};

// The file of the series' episode fetched from `url`: the one the folder's record gives it, else
// `gbkBaseName` + ".flv", else the first free "name (2).flv", "name (3).flv", ... when a file of
// that name exists that is not the episode's own (a file of this address that an earlier version
// left, marked by its origin or its control file, is taken back). A link, folder, pipe or device
// is never the episode's, not even at the name the record gives it. Recorded for it at once, with
// the episode's `playId` on the site when given.
std::optional<EpisodeFile> ClaimEpisodeFile(const std::filesystem::path& folder, const std::string& seriesId,
                                            const std::string& url, std::string_view gbkBaseName,
                                            Cause& error, const CancelToken* cancel = nullptr,
                                            const std::string& playId = {});

// The file ClaimEpisodeFile would choose, looked at only: nothing is recorded or written.
std::optional<EpisodeFile> PlanEpisodeFile(const std::filesystem::path& folder, const std::string& seriesId,
                                           const std::string& url, std::string_view gbkBaseName, Cause& error);

// The series' details file "简介.txt" in its course folder, claimed as an episode's file is:
// one the record does not give to the series is kept, and ours takes "简介 (2).txt", ...
std::optional<EpisodeFile> ClaimDetailsFile(const std::filesystem::path& folder, const std::string& seriesId,
                                            Cause& error, const CancelToken* cancel = nullptr);

std::optional<EpisodeFile> PlanDetailsFile(const std::filesystem::path& folder, const std::string& seriesId,
                                           Cause& error);

// True when the record holds the file complete at the size it has now and no control file marks
// it incomplete.
bool IsRecordedComplete(const std::filesystem::path& file, const std::string& seriesId, const std::string& url,
                        const CancelToken* cancel = nullptr);

// Records the episode's file as complete at `size`.
bool RecordComplete(const std::filesystem::path& file, const std::string& seriesId, const std::string& url,
                    std::int64_t size, Cause& error, const CancelToken* cancel = nullptr);

}  // namespace lecdl
