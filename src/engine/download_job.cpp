#include "engine/download_job.h"

#include <chrono>
#include <optional>
#include <vector>
#include <string>
#include <system_error>

#include "engine/control_file.h"
#include "engine/http_attempt.h"
#include "engine/retry_pause.h"
#include "engine/segmented_job.h"
#include "engine/target_file.h"
#include "engine/write_bounds.h"

namespace lecdl {

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t FileSize(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(size);
}

// Receives the body of GET attempts into the target file and keeps the control file current.
class FileSink : public BodySink {
 public:
  FileSink(const TaskParam& param, const std::string& url, JobProgress& progress)
      : param_(param), url_(url), part_(PartPathFor(param.target)), progress_(progress) {}

  // Where the next attempt starts, and the size the resource had when the record was made.
  std::int64_t Offset() const { return offset_; }
  std::int64_t Total() const { return total_; }
  bool SizeChanged() const { return sizeChanged_; }
  const std::string& Error() const { return error_; }

  void ResumeFrom(std::int64_t offset, std::int64_t total) {
    offset_ = pos_ = offset;
    total_ = total;
    progress_.heldBytes = offset;
    progress_.totalBytes = total;
  }
  void RestartFromZero() { ResumeFrom(0, -1); }

  bool OnHead(const ResponseHead& head) override {
    sizeChanged_ = false;
    // A web page where a video was asked for (an error page, a portal's login page): refused
    // before anything is written, so nothing complete-looking is left.
    if (IsWebPage(head.contentType)) return Refuse("the server answered with a web page, not a video");
    if (head.status == 206) {
      if (head.rangeStart != offset_) return Refuse("the server sent a different range");
      if (total_ >= 0 && head.rangeTotal != total_) {
        sizeChanged_ = true;
        return false;
      }
      total_ = head.rangeTotal;
    } else {
      // A whole body: whatever was there before is replaced.
      offset_ = 0;
      total_ = head.contentLength;
    }
    // The marker goes first: a file that cannot be sized or written (a full disk) must never be
    // left looking complete.
    if (!WritePartRecord(part_, {url_, total_, offset_, {}})) return Refuse("cannot write the control file");
    if (!file_.IsOpen() && !file_.Open(param_.target, error_)) return false;
    const std::int64_t size = FileSize(param_.target);
    const std::int64_t wanted = total_ >= 0 ? total_ : 0;
    if ((head.status != 206 || size != wanted) && !file_.Resize(wanted)) return Refuse("cannot size the target file");
    pos_ = offset_;
    progress_.heldBytes = pos_;
    progress_.totalBytes = total_;
    lastCheckpoint_ = Clock::now();
    writebackPos_ = pos_;
    return true;
  }

  bool OnData(const char* data, size_t size) override {
    if (total_ >= 0 && pos_ + static_cast<std::int64_t>(size) > total_) return Refuse("the server sent too much");
    if (!file_.WriteAt(pos_, data, size)) return Refuse("cannot write the target file");
    pos_ += static_cast<std::int64_t>(size);
    progress_.heldBytes = pos_;
    if (pos_ - writebackPos_ >= kWritebackBytes) {
      file_.StartWriteback(writebackPos_, pos_ - writebackPos_);
      writebackPos_ = pos_;
    }
    if (Clock::now() - lastCheckpoint_ >= kCheckpointInterval) {
      if (!file_.IsAt(param_.target)) return Refuse(kRemovedWhileWritten);
      Checkpoint();
    }
    return true;
  }

  // Flushes what arrived and records it as done, so the next attempt asks for the rest.
  void Checkpoint() {
    if (!file_.IsOpen()) return;
    // Without a known size there is no resuming: a range could not be checked against anything.
    if (file_.Sync() && total_ >= 0 && WritePartRecord(part_, {url_, total_, pos_, {}})) offset_ = pos_;
    lastCheckpoint_ = Clock::now();
  }

  std::int64_t Position() const { return pos_; }

  // The last byte is in: size the file to what came, flush it, mark its origin, drop the marker.
  bool Finish() {
    if (!file_.IsOpen() && !file_.Open(param_.target, error_)) return false;
    if (total_ < 0 && !file_.Resize(pos_)) return Refuse("cannot size the target file");
    if (!file_.Sync()) return Refuse("cannot flush the target file");
    if (!file_.IsAt(param_.target)) return Refuse(kRemovedWhileWritten);
    file_.Close();
    (void)WriteOrigin(param_.target, url_);  // without it the file is merely fetched again next time
    RemovePartRecord(part_);
    return true;
  }

  void Close() { file_.Close(); }

 private:
  bool Refuse(const std::string& why) {
    error_ = why;
    return false;
  }

  const TaskParam& param_;
  const std::string& url_;
  const std::filesystem::path part_;
  JobProgress& progress_;
  TargetFile file_;
  std::int64_t offset_ = 0;
  std::int64_t total_ = -1;
  std::int64_t pos_ = 0;
  std::int64_t writebackPos_ = 0;
  Clock::time_point lastCheckpoint_ = Clock::now();
  bool sizeChanged_ = false;
  std::string error_;
};

// Only learns the size: the body of a HEAD is empty.
class HeadSink : public BodySink {
 public:
  bool OnData(const char*, size_t) override { return true; }
  bool OnHead(const ResponseHead& head) override {
    length = head.contentLength;
    acceptsRanges = head.acceptsRanges;
    contentType = head.contentType;
    return true;
  }
  std::int64_t length = -1;
  bool acceptsRanges = false;
  std::string contentType;
};

// A target that carries our origin mark, has no control file and the server's size is done.
bool AlreadyComplete(const TaskParam& param, const std::string& url, JobContext& context) {
  if (std::filesystem::exists(PartPathFor(param.target))) return false;
  const std::int64_t size = FileSize(param.target);
  if (size < 0 || ReadOrigin(param.target) != url) return false;
  HeadSink sink;
  const AttemptResult result = RunAttempt(context.multi, {.url = url, .headOnly = true}, param, sink, *context.stop);
  return result.end == AttemptEnd::Complete && sink.length == size;
}

// Where a download over several connections starts, when it may: the stretches the control file
// lists, or the whole resource when the server says it serves ranges and it is large enough.
std::optional<std::vector<ByteSpan>> SegmentedStart(const TaskParam& param, const std::string& url,
                                                   const std::optional<PartRecord>& record, std::int64_t& total,
                                                   JobContext& context) {
  if (param.connections <= 1) return std::nullopt;
  if (record && record->url == url && record->total >= 0 && FileSize(param.target) == record->total) {
    total = record->total;
    if (!record->missing.empty()) return record->missing;
    if (record->done < record->total) return std::vector<ByteSpan>{{record->done, record->total}};
    return std::nullopt;
  }
  HeadSink sink;
  const AttemptResult probe = RunAttempt(context.multi, {.url = url, .headOnly = true}, param, sink, *context.stop);
  if (probe.end != AttemptEnd::Complete || !sink.acceptsRanges || sink.length < 2 * kMinPieceBytes ||
      IsWebPage(sink.contentType)) {
    return std::nullopt;
  }
  total = sink.length;
  return std::vector<ByteSpan>{{0, total}};
}

TaskOutcome Ended(TaskState state, const TaskParam& param, long status, std::string message, std::int64_t total) {
  return TaskOutcome{state, status, std::move(message), total, param.target};
}

}  // namespace

TaskOutcome RunDownloadJob(const TaskParam& param, const std::string& url, JobContext& context) {
  if (AlreadyComplete(param, url, context)) {
    const std::int64_t size = FileSize(param.target);
    context.progress->totalBytes = size;
    TaskOutcome outcome = Ended(TaskState::Finished, param, 200, "already complete", size);
    outcome.alreadyComplete = true;
    return outcome;
  }
  if (context.stop->load()) return Ended(TaskState::Stopped, param, 0, "stopped", -1);

  FileSink sink(param, url, *context.progress);
  const auto record = ReadPartRecord(PartPathFor(param.target));
  std::int64_t total = -1;
  if (const auto missing = SegmentedStart(param, url, record, total, context)) {
    SegmentedResult segmented = RunSegmentedJob(param, url, total, *missing, context);
    if (segmented.end == SegmentedEnd::Done) return segmented.outcome;
    // The server would not serve the ranges as asked: one connection, from the start.
  } else if (record && record->url == url && record->total >= 0 && record->done <= record->total &&
             FileSize(param.target) == record->total) {
    sink.ResumeFrom(record->done, record->total);
  }
  if (context.stop->load()) return Ended(TaskState::Stopped, param, 0, "stopped", -1);

  int failures = 0;
  bool rangeRefusedOnce = false;
  long lastStatus = 0;
  for (;;) {
    const AttemptResult result = RunAttempt(context.multi, {.url = url, .rangeFrom = sink.Offset(), .rateLimit = context.rateLimit}, param, sink, *context.stop);
    if (result.head.status > 0) lastStatus = result.head.status;
    sink.Checkpoint();
    total = sink.Total();

    std::string why = result.message;
    bool retry = false;
    switch (result.end) {
      case AttemptEnd::Complete:
        if (total >= 0 && sink.Position() != total) {
          why = "the connection ended early";
          retry = true;
          break;
        }
        if (!sink.Finish()) return Ended(TaskState::Failed, param, lastStatus, sink.Error(), total);
        return Ended(TaskState::Finished, param, lastStatus, "finished", sink.Position());
      case AttemptEnd::Stopped:
        return Ended(TaskState::Stopped, param, lastStatus, "stopped", total);
      case AttemptEnd::HttpError:
        // A resume point past the end means the resource shrank: start over, once.
        if (result.head.status == 416 && sink.Offset() > 0 && !rangeRefusedOnce) {
          rangeRefusedOnce = true;
          sink.RestartFromZero();
          continue;
        }
        if (!IsTransientStatus(result.head.status)) return Ended(TaskState::Failed, param, lastStatus, why, total);
        retry = true;
        break;
      case AttemptEnd::SinkRefused:
        if (sink.SizeChanged()) {
          sink.RestartFromZero();
          continue;
        }
        return Ended(TaskState::Failed, param, lastStatus, sink.Error(), total);
      case AttemptEnd::NetError:
      case AttemptEnd::Stalled:
        retry = true;
        break;
    }
    if (!retry || failures >= param.maxRetries) {
      return Ended(TaskState::Failed, param, lastStatus, why, total);
    }
    if (!context.pause(RetryPause(failures, param.retryBaseMs, param.retryCapMs, result.head.retryAfterSeconds))) {
      return Ended(TaskState::Stopped, param, lastStatus, "stopped", total);
    }
    ++failures;
  }
}

}  // namespace lecdl
