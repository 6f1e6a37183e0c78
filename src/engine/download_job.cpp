#include "engine/download_job.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/control_file.h"
#include "engine/http_attempt.h"
#include "engine/piece_download.h"
#include "engine/segment_plan.h"
#include "os/file_io.h"

namespace lecdl {

namespace {

// Only learns the size: the body of a HEAD is empty.
class HeadSink : public BodySink {
 public:
  bool OnData(const char*, size_t) override { return true; }
  bool OnHead(const ResponseHead& head) override {
    length = head.contentLength;
    acceptsRanges = head.acceptsRanges;
    contentType = head.contentType;
    validator = head.Validator();
    return true;
  }
  std::string validator;
  std::int64_t length = -1;
  bool acceptsRanges = false;
  std::string contentType;
};

// A target that carries our origin mark, has no control file and the server's size is done. An
// empty file is never complete: no video is empty (an earlier release kept empty answers).
bool AlreadyComplete(const TaskParam& param, const std::string& url, JobContext& context) {
  if (WhatIsAt(PartPathFor(param.target)) != NameHolds::Nothing) return false;
  const std::int64_t size = FileSize(param.target);
  if (size <= 0 || ReadOrigin(param.target) != url) return false;
  HeadSink sink;
  const AttemptResult result = RunAttempt(context.multi, {.url = url, .headOnly = true}, param, sink, *context.stop);
  return result.end == AttemptEnd::Complete && sink.length == size;
}

// Where the download starts: over several connections, when it may, the stretches the control
// file lists, or the whole resource when the server says it serves ranges and it is large
// enough; else one connection, from where the control file says, or from the start.
PieceStart StartOf(const TaskParam& param, const std::string& url, JobContext& context) {
  const auto record = ReadPartRecord(PartPathFor(param.target));
  const bool recordFits = record && record->url == url && record->total >= 0 && record->done <= record->total &&
                          FileSize(param.target) == record->total;
  PieceStart start;
  if (recordFits) {
    start.total = record->total;
    start.resumeFrom = record->done;
    start.validator = record->validator;
  }
  if (param.connections <= 1) return start;
  if (recordFits) {
    if (!record->missing.empty()) {
      return {.ranged = true, .missing = record->missing, .total = record->total, .validator = record->validator};
    }
    if (record->done < record->total) {
      return {.ranged = true,
              .missing = {{record->done, record->total}},
              .total = record->total,
              .validator = record->validator};
    }
    return start;
  }
  HeadSink sink;
  const AttemptResult probe = RunAttempt(context.multi, {.url = url, .headOnly = true}, param, sink, *context.stop);
  if (probe.end != AttemptEnd::Complete || !sink.acceptsRanges || sink.length < 2 * kMinPieceBytes ||
      IsWebPage(sink.contentType)) {
    return start;
  }
  return {.ranged = true, .missing = {{0, sink.length}}, .total = sink.length, .validator = sink.validator};
}

TaskOutcome Stopped(const TaskParam& param) { return TaskOutcome{TaskState::Stopped, 0, CauseCode::Stopped, -1, param.target}; }

}  // namespace

TaskOutcome RunDownloadJob(const TaskParam& param, const std::string& url, JobContext& context) {
  if (AlreadyComplete(param, url, context)) {
    const std::int64_t size = FileSize(param.target);
    context.progress->totalBytes = size;
    TaskOutcome outcome{TaskState::Finished, 200, {}, size, param.target};
    outcome.alreadyComplete = true;
    return outcome;
  }
  if (context.stop->load()) return Stopped(param);
  const PieceStart start = StartOf(param, url, context);
  if (context.stop->load()) return Stopped(param);
  return FetchPieces(param, url, start, context);
}

}  // namespace lecdl
