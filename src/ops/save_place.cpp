#include "ops/save_place.h"

#include <system_error>

#include "os/path_text.h"
#include "engine/control_file.h"
#include "ops/folder_record.h"
#include "ops/safe_name.h"

namespace lecdl {

namespace {

// Enough for any real series; a folder that full is not worth searching further.
constexpr int kMostNumberedNames = 999;

std::string Numbered(const std::string& name, int n) {
  return n == 1 ? name : name + " (" + std::to_string(n) + ")";
}

std::int64_t FileSize(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// A file an earlier version saved from this address: its origin mark, or its control file.
bool LeftByUs(const std::filesystem::path& file, const std::string& url) {
  if (ReadOrigin(file) == url) return true;
  const auto part = ReadPartRecord(PartPathFor(file));
  return part && part->url == url;
}

}  // namespace

std::optional<CourseFolderChoice> ClaimCourseFolder(const std::filesystem::path& saveFolder,
                                                    std::string_view gbkCourseTitle, const std::string& seriesId,
                                                    std::string& error) {
  if (gbkCourseTitle.empty()) return CourseFolderChoice{saveFolder, {}};
  const std::string base = PathUtf8(TextPath(SafeName(gbkCourseTitle)));
  for (int n = 1; n <= kMostNumberedNames; ++n) {
    const std::filesystem::path folder = saveFolder / Utf8Path(Numbered(base, n));
    std::error_code made;
    std::filesystem::create_directory(folder, made);
    // A file of that name is no folder of ours: the next name is tried.
    if (made && made != std::errc::file_exists) {
      error = "cannot make the folder " + PathUtf8(folder) + ": " + made.message();
      return std::nullopt;
    }
    std::error_code ignored;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ignored))) continue;
    FolderLock lock(folder);
    if (!lock.Held()) {
      error = FolderLockedCause(folder);
      return std::nullopt;
    }
    std::optional<FolderRecord> record = ReadFolderRecord(folder);
    if (!record || (!record->series.empty() && record->series != seriesId)) continue;
    if (record->series.empty()) {
      // A new folder, or one without our record (made by hand, or by an earlier version): it is
      // this series' from now on; what it holds stays protected file by file.
      record->series = seriesId;
      if (!WriteFolderRecord(folder, *record, error)) return std::nullopt;
    }
    CourseFolderChoice choice{folder, {}};
    if (n > 1) {
      choice.note = "the folder " + PathUtf8(saveFolder / Utf8Path(base)) + " holds another series; saving into " +
                    PathUtf8(folder);
    }
    return choice;
  }
  error = "no free folder name for " + base + " in " + PathUtf8(saveFolder);
  return std::nullopt;
}

std::optional<EpisodeFile> ClaimEpisodeFile(const std::filesystem::path& folder, const std::string& seriesId,
                                            const std::string& url, std::string_view gbkBaseName,
                                            std::string& error) {
  FolderLock lock(folder);
  if (!lock.Held()) {
    error = FolderLockedCause(folder);
    return std::nullopt;
  }
  std::optional<FolderRecord> record = ReadFolderRecord(folder);
  if (!record) {
    error = "the folder record " + PathUtf8(folder / kFolderRecordName) + " cannot be read; nothing is replaced";
    return std::nullopt;
  }
  if (const RecordedFile* own = record->FileOf(seriesId, url)) {
    const std::filesystem::path path = folder / Utf8Path(own->name);
    // An empty file is no video, whatever an earlier release recorded of it.
    return EpisodeFile{path, own->size > 0 && FileSize(path) == own->size && !Exists(PartPathFor(path)), {}};
  }
  const std::string base = PathUtf8(TextPath(gbkBaseName));
  for (int n = 1; n <= kMostNumberedNames; ++n) {
    const std::string name = Numbered(base, n) + ".flv";
    const std::filesystem::path path = folder / Utf8Path(name);
    if (record->FileNamed(name) != nullptr) continue;  // another episode's
    if ((Exists(path) || Exists(PartPathFor(path))) && !LeftByUs(path, url)) continue;
    record->files.push_back(RecordedFile{name, seriesId, url, -1});
    if (!WriteFolderRecord(folder, *record, error)) return std::nullopt;
    EpisodeFile file{path, false, {}};
    if (n > 1) file.note = base + ".flv is not this episode's file; saving as " + name;
    return file;
  }
  error = "no free file name for " + base + ".flv in " + PathUtf8(folder);
  return std::nullopt;
}

bool IsRecordedComplete(const std::filesystem::path& file, const std::string& seriesId, const std::string& url) {
  const std::filesystem::path folder = file.parent_path();
  FolderLock lock(folder);
  if (!lock.Held()) return false;  // not known complete: the engine looks at the file itself
  std::optional<FolderRecord> record = ReadFolderRecord(folder);
  const RecordedFile* own = record ? record->FileOf(seriesId, url) : nullptr;
  return own != nullptr && own->name == PathUtf8(file.filename()) && own->size > 0 && FileSize(file) == own->size &&
         !Exists(PartPathFor(file));
}

bool RecordComplete(const std::filesystem::path& file, const std::string& seriesId, const std::string& url,
                    std::int64_t size, std::string& error) {
  const std::filesystem::path folder = file.parent_path();
  FolderLock lock(folder);
  if (!lock.Held()) {
    error = FolderLockedCause(folder);
    return false;
  }
  std::optional<FolderRecord> record = ReadFolderRecord(folder);
  if (!record) {
    error = "the folder record " + PathUtf8(folder / kFolderRecordName) + " cannot be read";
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
