#include "engine/segmented_job.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>
#include <optional>

#include "engine/http_attempt.h"
#include "engine/retry_pause.h"
#include "engine/segment_plan.h"
#include "engine/target_file.h"
#include "engine/write_bounds.h"

namespace lecdl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kPollMs = 200;

// One stretch still to fetch, and the connection fetching it, if any. The connection asked for
// bytes up to the piece's end as it was then; when the piece is cut, it stops at the new end.
struct Piece;

class PieceSink : public BodySink {
 public:
  PieceSink(Piece& piece, std::int64_t requestedTo, std::int64_t total, TargetFile& file, JobProgress& progress)
      : piece_(piece), requestedTo_(requestedTo), total_(total), file_(file), progress_(progress) {}

  bool OnHead(const ResponseHead& head) override;
  bool OnData(const char* data, size_t size) override;

  bool reachedEnd = false;
  bool rangeIgnored = false;  // a whole body instead of the range
  bool sizeChanged = false;
  bool writeFailed = false;

 private:
  Piece& piece_;
  const std::int64_t requestedTo_;  // the end of the range asked for
  const std::int64_t total_;
  TargetFile& file_;
  JobProgress& progress_;
};

struct Piece {
  ByteSpan span;  // span.from moves on as bytes are written
  int failures = 0;
  Clock::time_point notBefore{};
  std::unique_ptr<PieceSink> sink;
  std::unique_ptr<HttpTransfer> transfer;
};

bool PieceSink::OnHead(const ResponseHead& head) {
  if (head.status != 206) {
    rangeIgnored = true;
    return false;
  }
  if (head.rangeTotal != total_) {
    sizeChanged = true;
    return false;
  }
  if (head.rangeStart != piece_.span.from) {
    rangeIgnored = true;
    return false;
  }
  return true;
}

bool PieceSink::OnData(const char* data, size_t size) {
  const std::int64_t room = piece_.span.to - piece_.span.from;
  const std::int64_t take = std::min<std::int64_t>(room, static_cast<std::int64_t>(size));
  if (take > 0 && !file_.WriteAt(piece_.span.from, data, static_cast<size_t>(take))) {
    writeFailed = true;
    return false;
  }
  piece_.span.from += take;
  progress_.heldBytes.fetch_add(take);
  if (piece_.span.from >= piece_.span.to) {
    reachedEnd = true;
    // The whole range asked for: let the exchange end cleanly and keep its connection. A piece
    // cut under a running request ends it here.
    return piece_.span.to == requestedTo_ && take == static_cast<std::int64_t>(size);
  }
  return true;
}

class SegmentedDownload {
 public:
  SegmentedDownload(const TaskParam& param, const std::string& url, std::int64_t total, JobContext& context)
      : param_(param), url_(url), total_(total), context_(context), part_(PartPathFor(param.target)) {}

  SegmentedResult Run(const std::vector<ByteSpan>& missing);

 private:
  SegmentedResult Ended(TaskState state, std::string message) {
    RemoveAll();
    // Before the pieces exist there is nothing newer than the record written at the start.
    if (shared_ && state != TaskState::Finished) Checkpoint();
    file_.Close();
    return {SegmentedEnd::Done, TaskOutcome{state, lastStatus_, std::move(message), total_, param_.target}};
  }
  SegmentedResult OneConnection() {
    RemoveAll();
    file_.Close();
    return {SegmentedEnd::OneConnection, {}};
  }

  int Connections() const { return std::max(1, param_.connections); }
  int Active() const;
  void StartIdle(Clock::time_point now);
  void ShareOutWork();
  bool Start(Piece& piece);
  void Remove(Piece& piece);
  void RemoveAll();
  std::vector<ByteSpan> Missing() const;
  void Checkpoint();
  void StartWriteback();
  // Looks at a finished or stalled exchange; a final outcome ends the download.
  std::optional<SegmentedResult> Settle(Piece& piece, std::optional<int> curlCode, bool stalled);

  const TaskParam& param_;
  const std::string& url_;
  const std::int64_t total_;
  JobContext& context_;
  const std::filesystem::path part_;
  TargetFile file_;
  std::list<Piece> pieces_;  // a list: sinks point at their pieces
  bool shared_ = false;      // the missing bytes are in pieces_
  long lastStatus_ = 0;
  Clock::time_point lastCheckpoint_ = Clock::now();
  std::int64_t writebackMark_ = 0;
};

int SegmentedDownload::Active() const {
  return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.transfer != nullptr; }));
}

bool SegmentedDownload::Start(Piece& piece) {
  piece.sink = std::make_unique<PieceSink>(piece, piece.span.to, total_, file_, *context_.progress);
  const AttemptSpec plan{
      .url = url_, .rangeFrom = piece.span.from, .rangeTo = piece.span.to - 1, .rateLimit = context_.rateLimit};
  piece.transfer = std::make_unique<HttpTransfer>(plan, param_, *piece.sink);
  if (!piece.transfer->Ready() ||
      curl_multi_add_handle(context_.multi, piece.transfer->Handle()) != CURLM_OK) {
    piece.transfer.reset();
    return false;
  }
  return true;
}

void SegmentedDownload::Remove(Piece& piece) {
  if (!piece.transfer) return;
  curl_multi_remove_handle(context_.multi, piece.transfer->Handle());
  piece.transfer.reset();
}

void SegmentedDownload::RemoveAll() {
  for (Piece& piece : pieces_) Remove(piece);
}

void SegmentedDownload::StartIdle(Clock::time_point now) {
  for (Piece& piece : pieces_) {
    if (Active() >= Connections()) return;
    if (!piece.transfer && piece.span.from < piece.span.to && now >= piece.notBefore) Start(piece);
  }
}

// A connection with nothing to do takes the back half of the largest piece left.
void SegmentedDownload::ShareOutWork() {
  const bool waiting = std::any_of(pieces_.begin(), pieces_.end(), [](const Piece& p) {
    return !p.transfer && p.span.from < p.span.to;
  });
  while (!waiting && Active() < Connections()) {
    std::vector<ByteSpan> spans;
    std::vector<Piece*> owners;
    for (Piece& piece : pieces_) {
      if (piece.span.from < piece.span.to) {
        spans.push_back(piece.span);
        owners.push_back(&piece);
      }
    }
    const std::optional<SpanCut> cut = CutLargest(spans, kMinCutBytes);
    if (!cut) return;
    Piece& owner = *owners[cut->index];
    Piece& back = pieces_.emplace_back();
    back.span = {cut->at, owner.span.to};
    owner.span.to = cut->at;
    if (!Start(back)) return;
  }
}

std::vector<ByteSpan> SegmentedDownload::Missing() const {
  std::vector<ByteSpan> spans;
  for (const Piece& piece : pieces_) {
    if (piece.span.from < piece.span.to) spans.push_back(piece.span);
  }
  std::sort(spans.begin(), spans.end(), [](const ByteSpan& a, const ByteSpan& b) { return a.from < b.from; });
  return spans;
}

void SegmentedDownload::Checkpoint() {
  lastCheckpoint_ = Clock::now();
  if (!file_.Sync()) return;
  const std::vector<ByteSpan> missing = Missing();
  (void)WritePartRecord(part_, {url_, total_, DonePrefix(missing, total_), missing});
}

std::optional<SegmentedResult> SegmentedDownload::Settle(Piece& piece, std::optional<int> curlCode, bool stalled) {
  const AttemptResult result = piece.transfer->Result(curlCode, stalled, false, param_.receiveTimeoutMs);
  const PieceSink& sink = *piece.sink;
  Remove(piece);
  if (result.head.status > 0) lastStatus_ = result.head.status;
  if (sink.reachedEnd || piece.span.from >= piece.span.to) return std::nullopt;
  if (sink.writeFailed) return Ended(TaskState::Failed, "cannot write the target file");
  if (sink.rangeIgnored) return OneConnection();
  // The resource changed under us; one connection starts it over and sizes it anew.
  if (sink.sizeChanged || result.head.status == 416) return OneConnection();
  if (result.end == AttemptEnd::HttpError && !IsTransientStatus(result.head.status)) {
    return Ended(TaskState::Failed, result.message);
  }
  // Dropped, stalled, a passing status or ended early: this piece alone tries again after a pause.
  if (piece.failures >= param_.maxRetries) {
    return Ended(TaskState::Failed, result.message.empty() ? "the connection ended early" : result.message);
  }
  const auto pause = RetryPause(piece.failures, param_.retryBaseMs, param_.retryCapMs, result.head.retryAfterSeconds);
  piece.notBefore = Clock::now() + pause;
  ++piece.failures;
  return std::nullopt;
}

void SegmentedDownload::StartWriteback() {
  // Pieces land all over the file: ask for the whole file's dirty pages, a stretch at a time.
  const std::int64_t held = context_.progress->heldBytes.load();
  if (held - writebackMark_ < kWritebackBytes) return;
  file_.StartWriteback(0, total_);
  writebackMark_ = held;
}

SegmentedResult SegmentedDownload::Run(const std::vector<ByteSpan>& missing) {
  // The marker goes first, so that a file that cannot be sized is never left looking complete.
  if (!WritePartRecord(part_, {url_, total_, DonePrefix(missing, total_), missing})) {
    return Ended(TaskState::Failed, "cannot write the control file");
  }
  std::string error;
  if (!file_.Open(param_.target, error)) return Ended(TaskState::Failed, error);
  std::error_code ec;
  const auto size = std::filesystem::file_size(param_.target, ec);
  if ((ec || static_cast<std::int64_t>(size) != total_) && !file_.Resize(total_)) {
    return Ended(TaskState::Failed, "cannot size the target file");
  }
  for (const ByteSpan& span : SplitEvenly(missing, Connections(), kMinPieceBytes)) pieces_.emplace_back().span = span;
  shared_ = true;
  std::int64_t left = 0;
  for (const ByteSpan& span : missing) left += span.to - span.from;
  context_.progress->totalBytes = total_;
  context_.progress->heldBytes = total_ - left;

  const auto stallLimit = std::chrono::milliseconds(std::max(1L, param_.receiveTimeoutMs));
  for (;;) {
    if (context_.stop->load()) return Ended(TaskState::Stopped, "stopped");
    const Clock::time_point now = Clock::now();
    StartIdle(now);
    ShareOutWork();
    if (Missing().empty()) break;

    int running = 0;
    curl_multi_perform(context_.multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(context_.multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      for (Piece& piece : pieces_) {
        if (piece.transfer && piece.transfer->Handle() == msg->easy_handle) {
          if (auto end = Settle(piece, msg->data.result, false)) return std::move(*end);
          break;
        }
      }
    }
    for (Piece& piece : pieces_) {
      if (piece.transfer && Clock::now() - piece.transfer->LastActivity() >= stallLimit) {
        if (auto end = Settle(piece, std::nullopt, true)) return std::move(*end);
      }
    }
    StartWriteback();
    if (Clock::now() - lastCheckpoint_ >= kCheckpointInterval) {
      if (!file_.IsAt(param_.target)) return Ended(TaskState::Failed, kRemovedWhileWritten);
      Checkpoint();
    }
    pieces_.remove_if([](const Piece& p) { return !p.transfer && p.span.from >= p.span.to; });
    if (Missing().empty()) break;  // not a poll more: nothing may be left to wake it
    curl_multi_poll(context_.multi, nullptr, 0, static_cast<int>(kPollMs), nullptr);
  }

  RemoveAll();
  if (!file_.Sync()) return Ended(TaskState::Failed, "cannot flush the target file");
  if (!file_.IsAt(param_.target)) return Ended(TaskState::Failed, kRemovedWhileWritten);
  file_.Close();
  (void)WriteOrigin(param_.target, url_);
  RemovePartRecord(part_);
  return {SegmentedEnd::Done, TaskOutcome{TaskState::Finished, lastStatus_, "finished", total_, param_.target}};
}

}  // namespace

SegmentedResult RunSegmentedJob(const TaskParam& param, const std::string& url, std::int64_t total,
                                const std::vector<ByteSpan>& missing, JobContext& context) {
  SegmentedDownload download(param, url, total, context);
  return download.Run(missing);
}

}  // namespace lecdl
