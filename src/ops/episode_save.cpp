#include "ops/episode_save.h"

#include "engine/control_file.h"
#include "ops/folder_record.h"
#include "ops/save_place.h"
#include "os/file_io.h"
#include "os/path_text.h"
#include "net/fetch.h"

namespace lecdl {

namespace {

// A file this task made and left empty, with nothing to resume: gone, so no empty ".flv" looks
// like a video.
void RemoveIfEmptyAndOurs(const FileLock& lock, const std::filesystem::path& path) {
  if (lock.Created() && FileSize(path) == 0 && WhatIsAt(PartPathFor(path)) == NameHolds::Nothing) RemoveFile(path);
}

}  // namespace

bool NamesAVideo(std::string_view address) {
  return address.find("://") != std::string_view::npos && UrlPath(address) != "/";
}

EpisodeSaved SaveEpisode(RunWaits& form, DownloadEngine& engine, const DownloadSettings& settings,
                         const std::filesystem::path& folder, const EpisodeSource& source,
                         const ProgressWatch& onProgress) {
  if (!NamesAVideo(source.url)) return {EpisodeResult::Failed, CauseCode::NoVideoAddress, {}, {}, 0};
  Cause error;
  const CancelToken* cancel = &form.RunCancel();
  if (settings.dryRun) {
    const auto planned = PlanEpisodeFile(folder, source.seriesId, source.url, source.gbkBaseName, error);
    if (!planned) return {EpisodeResult::Failed, error, {}, {}, 0};
    return {planned->complete ? EpisodeResult::AlreadyComplete : EpisodeResult::Complete, {}, planned->note,
            planned->path, planned->complete ? FileSize(planned->path) : 0};
  }
  const auto file = ClaimEpisodeFile(folder, source.seriesId, source.url, source.gbkBaseName, error, cancel, source.playId);
  const auto ended = [&](EpisodeResult result, Cause cause) {
    EpisodeSaved saved{result, std::move(cause), file ? file->note : std::string(), file ? file->path : std::filesystem::path(), 0};
    if (result == EpisodeResult::Complete || result == EpisodeResult::AlreadyComplete) saved.bytes = FileSize(saved.path);
    return saved;
  };
  const auto stopped = [&] { return ended(IsCancelled(cancel) ? EpisodeResult::Cancelled : EpisodeResult::Failed, error); };
  if (!file) return stopped();
  if (file->complete) return ended(EpisodeResult::AlreadyComplete, {});

  // Another process saving the same episode holds the lock until its task ends; then the record
  // tells whether anything is left to do.
  FileLock lock;
  if (!lock.Acquire(file->path, cancel, error)) return stopped();
  // The control file's temporaries that a killed run left: no one else writes it now.
  RemoveLeftTemporaries(PartPathFor(file->path));
  if (IsRecordedComplete(file->path, source.seriesId, source.url, cancel)) return ended(EpisodeResult::AlreadyComplete, {});
  TaskParam param = settings.task;
  param.source = source.url;
  param.target = file->path;
  const EpisodeEnd end = RunEpisodeTask(form, engine, settings, param, onProgress);
  if (end.result == EpisodeResult::Complete || end.result == EpisodeResult::AlreadyComplete) {
    if (!RecordComplete(file->path, source.seriesId, source.url, FileSize(file->path), error, cancel)) return stopped();
    return ended(end.result, {});
  }
  RemoveIfEmptyAndOurs(lock, file->path);  // failed or cancelled before a byte came
  return ended(end.result, end.cause);
}

EpisodeSaved SaveEpisodeAsRow(RunWaits& form, DownloadEngine& engine, const DownloadSettings& settings,
                              const std::filesystem::path& folder, const EpisodeSource& source, RowEvent event,
                              OperationEvents& events, ItemOutcome& item) {
  const EpisodeSaved saved = SaveEpisode(form, engine, settings, folder, source, [&](const EngineStat& stat) {
    event.phase = RowPhase::Downloading;
    event.bytes = stat.bytes;
    event.total = stat.total;
    event.bytesPerSecond = stat.bytesPerSecond;
    events.Row(event);
  });
  if (saved.result == EpisodeResult::Cancelled) return saved;
  const bool failed = saved.result == EpisodeResult::Failed;
  const bool complete = saved.result == EpisodeResult::AlreadyComplete;
  item.state = failed ? ItemState::Failed : complete ? ItemState::AlreadyComplete : ItemState::Done;
  item.cause = saved.cause;
  item.note = saved.note;
  event.phase = failed ? RowPhase::Failed : complete ? RowPhase::AlreadyComplete : RowPhase::Done;
  event.cause = saved.cause;
  event.path = saved.path.empty() ? std::string() : PathUtf8(saved.path);
  event.bytes = saved.bytes;
  events.Row(event);
  return saved;
}

}  // namespace lecdl
