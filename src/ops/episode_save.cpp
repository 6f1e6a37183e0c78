#include "ops/episode_save.h"

#include <system_error>

#include "engine/control_file.h"
#include "ops/folder_record.h"
#include "ops/save_place.h"
#include "os/file_io.h"
#include "net/fetch.h"

namespace lecdl {

namespace {

// A file this task made and left empty, with nothing to resume: gone, so no empty ".flv" looks
// like a video.
void RemoveIfEmptyAndOurs(const FileLock& lock, const std::filesystem::path& path) {
  std::error_code ignored;
  if (lock.Created() && FileSize(path) == 0 && !std::filesystem::exists(PartPathFor(path), ignored)) {
    std::filesystem::remove(path, ignored);
  }
}

}  // namespace

bool NamesAVideo(std::string_view address) {
  return address.find("://") != std::string_view::npos && UrlPath(address) != "/";
}

EpisodeSaved SaveEpisode(FormPort& form, DownloadEngine& engine, const DownloadSettings& settings,
                         const std::filesystem::path& folder, const EpisodeSource& source,
                         const ProgressWatch& onProgress) {
  if (!NamesAVideo(source.url)) return {EpisodeResult::Failed, CauseCode::NoVideoAddress, {}};
  Cause error;
  const CancelToken* cancel = &form.RunCancel();
  const auto ended = [&](std::string note) {
    return EpisodeSaved{IsCancelled(cancel) ? EpisodeResult::Cancelled : EpisodeResult::Failed, error, std::move(note)};
  };
  const auto file = ClaimEpisodeFile(folder, source.seriesId, source.url, source.gbkBaseName, error, cancel);
  if (!file) return ended({});
  if (file->complete) return {EpisodeResult::AlreadyComplete, {}, file->note};

  // Another process saving the same episode holds the lock until its task ends; then the record
  // tells whether anything is left to do.
  FileLock lock;
  if (!lock.Acquire(file->path, cancel, error)) return ended(file->note);
  if (IsRecordedComplete(file->path, source.seriesId, source.url, cancel)) {
    return {EpisodeResult::AlreadyComplete, {}, file->note};
  }
  TaskParam param = settings.task;
  param.source = source.url;
  param.target = file->path;
  const EpisodeEnd end = RunEpisodeTask(form, engine, settings, param, onProgress);
  if (end.result == EpisodeResult::Complete || end.result == EpisodeResult::AlreadyComplete) {
    if (!RecordComplete(file->path, source.seriesId, source.url, FileSize(file->path), error, cancel)) {
      return ended(file->note);
    }
    return {end.result, {}, file->note};
  }
  RemoveIfEmptyAndOurs(lock, file->path);  // failed or cancelled before a byte came
  return {end.result, end.cause, file->note};
}

}  // namespace lecdl
