#pragma once

// Where a series' files go: its course folder under the save folder, and each episode's file in
// it, chosen so that nothing the folder's record does not give to the series or the episode is
// ever replaced. Paths are native.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lecdl {

struct CourseFolderChoice {
  std::filesystem::path folder;
  std::string note;  // UTF-8; set when the folder took a numbered name
};

// The folder for the series titled `gbkCourseTitle` under `saveFolder`: the safe title, or
// "title (2)", "title (3)", ... when a folder of that name is recorded for another series or is no
// folder. Made when missing (the save folder itself must exist). The save folder itself for an
// empty title. nullopt with the cause in `error` when no folder can be made.
std::optional<CourseFolderChoice> ClaimCourseFolder(const std::filesystem::path& saveFolder,
                                                    std::string_view gbkCourseTitle, const std::string& seriesId,
                                                    std::string& error);

struct EpisodeFile {
  std::filesystem::path path;
  bool complete = false;  // the record holds it complete at its present size
  std::string note;       // UTF-8; set when it took another name than `baseName`
};

// The file of the series' episode fetched from `url`: the one the folder's record gives it, else
// `gbkBaseName` + ".flv", else the first free "name (2).flv", "name (3).flv", ... when a file of
// that name exists that is not the episode's own (a file of this address that an earlier version
// left, marked by its origin or its control file, is taken back). Recorded for it at once.
std::optional<EpisodeFile> ClaimEpisodeFile(const std::filesystem::path& folder, const std::string& seriesId,
                                            const std::string& url, std::string_view gbkBaseName,
                                            std::string& error);

// True when the record holds the file complete at the size it has now and no control file marks
// it incomplete.
bool IsRecordedComplete(const std::filesystem::path& file, const std::string& seriesId, const std::string& url);

// Records the episode's file as complete at `size`.
bool RecordComplete(const std::filesystem::path& file, const std::string& seriesId, const std::string& url,
                    std::int64_t size, std::string& error);

}  // namespace lecdl
