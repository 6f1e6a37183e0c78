#include "ops/save_place.h"

#include <optional>

#include "os/file_io.h"
#include "os/path_text.h"
#include "engine/control_file.h"
#include "engine/target_claim.h"
#include "ops/folder_record.h"
#include "ops/safe_name.h"

namespace lecdl {

namespace {

// Enough for any real series; a folder that full is not worth searching further.
constexpr int kMostNumberedNames = 999;

bool Exists(const std::filesystem::path& path) { return WhatIsAt(path) != NameHolds::Nothing; }

// Something at the name that is no plain file: a link (never followed), folder, pipe or device.
// One that cannot be looked at counts as such.
bool IsNoPlainFile(const std::filesystem::path& path) {
  const NameHolds holds = WhatIsAt(path);
  return holds != NameHolds::Nothing && holds != NameHolds::PlainFile;
}

// The address a series' details file is recorded under, beside its episodes' video addresses.
std::string DetailsKey(const std::string& seriesId) { return "lecdl:details/" + seriesId; }

// Whether a choice is taken (folders made, the record written) or only looked at (a dry run).
enum class Claim { Take, LookOnly };

// Takes the folder's lock into `lock` for a claim; a look takes none (the lock is a file, and a
// look writes nothing). False, with the cause in `error`, when the lock could not be had.
bool LockToClaim(std::optional<FolderLock>& lock, const std::filesystem::path& folder, const CancelToken* cancel,
                 Claim mode, Cause& error) {
  if (mode == Claim::LookOnly) return true;
  lock.emplace(folder, cancel);
  if (lock->Held()) return true;
  error = lock->Why();
  return false;
}

// What a file of ours is, for the note on a numbered name.
struct FileKind {
  std::string extension;  // with its dot
  std::string owner;      // "this episode's file", ...
};

// The file the record gives `key` of the series, else the first free numbered name of `base`
// (native, UTF-8) with the kind's extension; see ClaimEpisodeFile.
std::optional<EpisodeFile> ClaimFile(const std::filesystem::path& folder, const std::string& seriesId,
                                     const std::string& key, const std::string& base, const FileKind& kind,
                                     Cause& error, const CancelToken* cancel, Claim mode,
                                     const std::string& playId = {}) {
  std::optional<FolderLock> lock;
  if (!LockToClaim(lock, folder, cancel, mode, error)) return std::nullopt;
  std::optional<FolderRecord> record = ReadFolderRecord(folder);
  if (!record) {
    error = Cause(CauseCode::RecordUnreadableKept, {PathUtf8(folder / kFolderRecordName)});
    return std::nullopt;
  }
  std::string displaced;  // the recorded name, when something else stands there now
  if (RecordedFile* own = record->FileOf(seriesId, key)) {
    const std::filesystem::path path = folder / Utf8Path(own->name);
    if (!IsNoPlainFile(path)) {
      // Files saved before play ids were recorded learn theirs when next claimed.
      if (mode == Claim::Take && !playId.empty() && own->playId != playId) {
        own->playId = playId;
        if (!WriteFolderRecord(folder, *record, error)) return std::nullopt;
      }
      // An empty file is no video, whatever an earlier release recorded of it.
      return EpisodeFile{path, own->size > 0 && FileSize(path) == own->size && !Exists(PartPathFor(path)), {}};
    }
    // A link put at our file's name (or a folder, pipe, ...) is not written through: it is left
    // as it is, and the file gets a name of its own again.
    displaced = own->name;
    record->files.erase(record->files.begin() + (own - record->files.data()));
  }
  for (int n = 1; n <= kMostNumberedNames; ++n) {
    const std::string name = CopyNumbered(base, n) + kind.extension;
    const std::filesystem::path path = folder / Utf8Path(name);
    if (record->FileNamed(name) != nullptr) continue;  // another episode's
    if (IsNoPlainFile(path) || IsNoPlainFile(PartPathFor(path))) continue;
    // A file an earlier version saved from this address (its origin mark, or its control file) is
    // taken back.
    const TargetClaim claim = ClaimOfTarget(path, key);
    if (claim != TargetClaim::Free && claim != TargetClaim::Ours) continue;
    record->files.push_back(RecordedFile{name, seriesId, key, -1, playId});
    if (mode == Claim::Take && !WriteFolderRecord(folder, *record, error)) return std::nullopt;
    EpisodeFile file{path, false, {}};
    if (n > 1 || !displaced.empty()) {
      const std::string taken = displaced.empty() ? base + kind.extension : displaced;
      file.note = taken + " is not " + kind.owner + "; saving as " + name;
    }
    return file;
  }
  error = Cause(CauseCode::NoFreeFileName, {base + kind.extension, PathUtf8(folder)});
  return std::nullopt;
}

}  // namespace

namespace {

std::optional<CourseFolderChoice> ChooseCourseFolder(const std::filesystem::path& saveFolder,
                                                     std::string_view gbkCourseTitle, const std::string& seriesId,
                                                     Cause& error, const CancelToken* cancel, Claim mode,
                                                     bool numbered = false) {
  // A series without a title still gets a folder of its own: the save folder holds the user's
  // files and other series' folders, none of them this series'.
  const std::string base = PathUtf8(TextPath(SafeName(gbkCourseTitle.empty() ? seriesId : gbkCourseTitle)));
  std::string firstTaken;  // why the first name was not this series', for the note
  for (int n = 1; n <= kMostNumberedNames; ++n) {
    const std::filesystem::path folder = saveFolder / Utf8Path(CopyNumbered(base, n));
    // A folder not there yet is the one: a look stops at it, as the run would make it.
    if (mode == Claim::LookOnly && WhatIsAt(folder) == NameHolds::Nothing) {
      CourseFolderChoice choice{folder, {}};
      if (n > 1) choice.note = firstTaken + "; saving into " + PathUtf8(folder);
      return choice;
    }
    // A file of that name is no folder of ours: the next name is tried.
    std::string why;
    if (mode == Claim::Take && MakeFolder(folder, why) == FolderMade::Failed) {
      error = Cause(CauseCode::CannotMakeFolder, {PathUtf8(folder)}, SystemCause(std::move(why)));
      return std::nullopt;
    }
    // A link is not followed, even to a folder: the same rule as for a link at a file's name.
    if (WhatIsAt(folder) != NameHolds::PlainFolder) {
      if (n == 1) firstTaken = PathUtf8(folder) + " is no folder of ours (a link or a file)";
      continue;
    }
    std::optional<FolderLock> lock;
    if (!LockToClaim(lock, folder, cancel, mode, error)) return std::nullopt;
    if (mode == Claim::Take) RemoveLeftRecordTemporaries(folder);
    std::optional<FolderRecord> record = ReadFolderRecord(folder);
    if (!record) {
      if (n == 1) firstTaken = "the folder record of " + PathUtf8(folder) + " cannot be read";
      continue;
    }
    if (!record->series.empty() && record->series != seriesId) {
      if (n == 1) firstTaken = "the folder " + PathUtf8(folder) + " holds another series";
      continue;
    }
    if ((record->series.empty() || (numbered && !record->numbered)) && mode == Claim::Take) {
      // A new folder, or one without our record (made by hand, or by an earlier version): it is
      // this series' from now on; what it holds stays protected file by file.
      record->series = seriesId;
      record->numbered = record->numbered || numbered;
      if (!WriteFolderRecord(folder, *record, error)) return std::nullopt;
    }
    CourseFolderChoice choice{folder, {}};
    if (n > 1) choice.note = firstTaken + "; saving into " + PathUtf8(folder);
    return choice;
  }
  error = Cause(CauseCode::NoFreeFolderName, {base, PathUtf8(saveFolder)});
  return std::nullopt;
}

}  // namespace

std::optional<CourseFolderChoice> ClaimCourseFolder(const std::filesystem::path& saveFolder,
                                                    std::string_view gbkCourseTitle, const std::string& seriesId,
                                                    Cause& error, const CancelToken* cancel, bool numbered) {
  return ChooseCourseFolder(saveFolder, gbkCourseTitle, seriesId, error, cancel, Claim::Take, numbered);
}

std::optional<CourseFolderChoice> PlanCourseFolder(const std::filesystem::path& saveFolder,
                                                   std::string_view gbkCourseTitle, const std::string& seriesId,
                                                   Cause& error) {
  return ChooseCourseFolder(saveFolder, gbkCourseTitle, seriesId, error, nullptr, Claim::LookOnly);
}

std::optional<EpisodeFile> ClaimEpisodeFile(const std::filesystem::path& folder, const std::string& seriesId,
                                            const std::string& url, std::string_view gbkBaseName,
                                            Cause& error, const CancelToken* cancel, const std::string& playId) {
  return ClaimFile(folder, seriesId, url, PathUtf8(TextPath(gbkBaseName)), {".flv", "this episode's file"}, error,
                   cancel, Claim::Take, playId);
}

std::optional<EpisodeFile> PlanEpisodeFile(const std::filesystem::path& folder, const std::string& seriesId,
                                           const std::string& url, std::string_view gbkBaseName, Cause& error) {
  return ClaimFile(folder, seriesId, url, PathUtf8(TextPath(gbkBaseName)), {".flv", "this episode's file"}, error,
                   nullptr, Claim::LookOnly);
}

std::optional<EpisodeFile> ClaimDetailsFile(const std::filesystem::path& folder, const std::string& seriesId,
                                            Cause& error, const CancelToken* cancel) {
  return ClaimFile(folder, seriesId, DetailsKey(seriesId), "简介", {".txt", "this series' details file"}, error,
                   cancel, Claim::Take);
}

std::optional<EpisodeFile> PlanDetailsFile(const std::filesystem::path& folder, const std::string& seriesId,
                                           Cause& error) {
  return ClaimFile(folder, seriesId, DetailsKey(seriesId), "简介", {".txt", "this series' details file"}, error,
                   nullptr, Claim::LookOnly);
}

bool IsRecordedComplete(const std::filesystem::path& file, const std::string& seriesId, const std::string& url,
                        const CancelToken* cancel) {
  const std::filesystem::path folder = file.parent_path();
  FolderLock lock(folder, cancel);
  if (!lock.Held()) return false;  // not known complete: the engine looks at the file itself
  std::optional<FolderRecord> record = ReadFolderRecord(folder);
  const RecordedFile* own = record ? record->FileOf(seriesId, url) : nullptr;
  return own != nullptr && own->name == PathUtf8(file.filename()) && own->size > 0 && FileSize(file) == own->size &&
         !Exists(PartPathFor(file));
}

bool RecordComplete(const std::filesystem::path& file, const std::string& seriesId, const std::string& url,
                    std::int64_t size, Cause& error, const CancelToken* cancel) {
  const std::filesystem::path folder = file.parent_path();
  FolderLock lock(folder, cancel);
  if (!lock.Held()) {
    error = lock.Why();
    return false;
  }
  std::optional<FolderRecord> record = ReadFolderRecord(folder);
  if (!record) {
    error = Cause(CauseCode::RecordUnreadable, {PathUtf8(folder / kFolderRecordName)});
    return false;
  }
  RecordedFile* own = record->FileOf(seriesId, url);
  if (own == nullptr) {
    record->files.push_back(RecordedFile{PathUtf8(file.filename()), seriesId, url, size});
  } else {
    own->name = PathUtf8(file.filename());
    own->size = size;
  }
  return WriteFolderRecord(folder, *record, error);
}

}  // namespace lecdl
