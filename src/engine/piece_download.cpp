#include "engine/piece_download.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <utility>

#include "engine/checkpoint_writer.h"
#include "engine/http_attempt.h"
#include "engine/retry_pause.h"
#include "engine/room_check.h"
#include "engine/segment_plan.h"
#include "engine/target_file.h"
#include "engine/write_bounds.h"
#include "os/file_io.h"

namespace lecdl {

namespace {

using Clock = std::chrono::steady_clock;

// Longest sleep on the sockets. A stop request wakes the multi handle at once; this only bounds
// how late a stall or the end of a retry pause is seen when nothing else wakes the loop.
constexpr std::chrono::milliseconds kMaxWait{200};

class PieceDownload;
struct Piece;

// Hands one connection's answer to the download, with the piece it is for.
class PieceSink : public BodySink {
 public:
  PieceSink(PieceDownload& download, Piece& piece) : download_(download), piece_(piece) {}
  bool OnHead(const ResponseHead& head) override;
  bool OnData(const char* data, size_t size) override;

 private:
  PieceDownload& download_;
  Piece& piece_;
};

// A stretch still to fetch, and the connection fetching it, if any.
struct Piece {
  std::int64_t from = 0;  // the next byte to write
  std::int64_t to = -1;   // one past the last byte; -1: open-ended, as far as the server sends
  // `to` when the running request was made: a piece cut since then ends its request early.
  std::int64_t requestedTo = -1;
  int failures = 0;
  Clock::time_point notBefore{};
  // How the running request went.
  bool rangeIgnored = false;  // a whole body, or another range, in place of the one asked for
  bool sizeChanged = false;  // another size, or another version of the resource (its validator)
  std::unique_ptr<PieceSink> sink;
  std::unique_ptr<HttpTransfer> transfer;  // declared after the sink: gone before it

  bool Done() const { return to >= 0 && from >= to; }
};

class PieceDownload {
 public:
  PieceDownload(const TaskParam& param, const std::string& url, JobContext& context)
      : param_(param), url_(url), context_(context), part_(PartPathFor(param.target)) {}
  ~PieceDownload() { RemoveAll(); }
  PieceDownload(const PieceDownload&) = delete;
  PieceDownload& operator=(const PieceDownload&) = delete;

  TaskOutcome Run(const PieceStart& start);

  bool OnHead(Piece& piece, const ResponseHead& head);
  bool OnData(Piece& piece, const char* data, size_t size);

 private:
  std::optional<TaskOutcome> BeginRanged(std::int64_t total, const std::vector<ByteSpan>& missing);
  bool AnotherVersion(const ResponseHead& head) const;
  bool SizeForHead(std::int64_t from, std::int64_t wanted, bool resize);
  void BeginOpenEnded(std::int64_t from, std::int64_t total);
  bool RangedHead(Piece& piece, const ResponseHead& head);
  bool OpenEndedHead(Piece& piece, const ResponseHead& head);
  void Wrote(std::int64_t bytes);

  int Connections() const { return ranged_ ? std::max(1, param_.connections) : 1; }
  int Active() const;
  std::optional<TaskOutcome> StartWaiting(Clock::time_point now);
  void ShareOutWork();
  bool Start(Piece& piece);
  void Remove(Piece& piece);
  void RemoveAll();
  bool AllDone() const;
  std::vector<ByteSpan> Missing() const;
  std::chrono::milliseconds NextWait(Clock::time_point now) const;

  // Looks at an exchange that ended or stalled; a final outcome ends the download.
  std::optional<TaskOutcome> Settle(Piece& piece, std::optional<int> curlCode, bool stalled);
  std::optional<TaskOutcome> SettleRanged(Piece& piece, const AttemptResult& result);
  std::optional<TaskOutcome> SettleOpenEnded(Piece& piece, const AttemptResult& result);
  std::optional<TaskOutcome> Retry(Piece& piece, std::optional<long> retryAfterSeconds, Cause why);
  void RestartFromZero(Piece& piece);
  void CollapseToOne();

  // Hands what the file holds to the checkpoint thread; CheckpointNow writes it before returning.
  void Checkpoint();
  void CheckpointNow();
  std::optional<PartRecord> RecordNow() const;
  TaskOutcome Finish();
  TaskOutcome Ended(TaskState state, Cause cause);
  bool Refuse(Cause why) {
    error_ = std::move(why);
    return false;
  }

  const TaskParam& param_;
  const std::string& url_;
  JobContext& context_;
  const std::filesystem::path part_;
  TargetFile file_;
  CheckpointWriter checkpoints_{file_, part_};  // after file_: gone, its writes done, before it
  std::list<Piece> pieces_;  // a list: sinks and curl's private pointers point at pieces
  bool ranged_ = false;      // several connections, each asking for a range of its own
  std::int64_t total_ = -1;  // -1 while unknown
  std::string validator_;    // of the version whose bytes are on disk; "" when unknown
  bool sizeFromBody_ = false;  // the server gave no size: the file is as long as what came
  bool recordable_ = false;    // the file is sized and the pieces say what it holds
  bool listChanged_ = false;   // the pieces were replaced during this turn
  bool rangeRefusedOnce_ = false;
  long lastStatus_ = 0;
  Clock::time_point lastCheckpoint_ = Clock::now();
  std::int64_t writebackMark_ = 0;
  Cause error_;  // why a sink refused an answer
};

bool PieceSink::OnHead(const ResponseHead& head) { return download_.OnHead(piece_, head); }
bool PieceSink::OnData(const char* data, size_t size) { return download_.OnData(piece_, data, size); }

std::optional<TaskOutcome> PieceDownload::BeginRanged(std::int64_t total, const std::vector<ByteSpan>& missing) {
  ranged_ = true;
  total_ = total;
  // A claim beyond the free space fails before anything is written.
  if (auto noRoom = NoRoomFor(param_.target, total_)) return Ended(TaskState::Failed, std::move(*noRoom));
  // The marker goes first, so that a file that cannot be sized is never left looking complete.
  if (!WritePartRecord(part_, {url_, total_, DonePrefix(missing, total_), missing, validator_})) {
    return Ended(TaskState::Failed, ControlFileFailure(param_.target));
  }
  Cause error;
  if (!file_.Open(param_.target, error)) return Ended(TaskState::Failed, error);
  // Several connections write far into the file at once: NTFS would first fill every byte below
  // the farthest write with zeros, on the receiving thread, unless the file is sparse.
  if (Connections() > 1) file_.MarkSparse();
  if (FileSize(param_.target) != total_ && !file_.Resize(total_)) {
    return Ended(TaskState::Failed, CauseCode::CannotSizeTarget);
  }
  std::int64_t left = 0;
  for (const ByteSpan& span : SplitEvenly(missing, Connections(), kMinPieceBytes)) {
    Piece& piece = pieces_.emplace_back();
    piece.from = span.from;
    piece.to = span.to;
    left += span.to - span.from;
  }
  recordable_ = true;
  context_.progress->totalBytes = total_;
  context_.progress->heldBytes = total_ - left;
  writebackMark_ = total_ - left;
  return std::nullopt;
}

void PieceDownload::BeginOpenEnded(std::int64_t from, std::int64_t total) {
  ranged_ = false;
  total_ = total;
  pieces_.emplace_back().from = from;
  context_.progress->heldBytes = from;
  context_.progress->totalBytes = total;
}

bool PieceDownload::OnHead(Piece& piece, const ResponseHead& head) {
  // A web page where a video was asked for (an error page, a portal's login page): refused
  // before anything is written, so nothing complete-looking is left.
  if (IsWebPage(head.contentType)) return Refuse(CauseCode::WebPageNotVideo);
  // Compressed bytes saved as the video would look complete and play as nothing.
  if (head.Encoded()) return Refuse({CauseCode::VideoCompressed, {head.contentEncoding}});
  if (head.badLength) return Refuse(CauseCode::BadContentLength);
  // An empty answer is no video, however it says so.
  if (head.status == 204 || (head.status == 200 && head.contentLength == 0) ||
      (head.status == 206 && head.rangeTotal == 0)) {
    return Refuse(CauseCode::NoVideoSent);
  }
  return ranged_ ? RangedHead(piece, head) : OpenEndedHead(piece, head);
}

// A part of another version than the one on disk: its validator is not the one recorded.
bool PieceDownload::AnotherVersion(const ResponseHead& head) const {
  const std::string sent = head.Validator();
  return !validator_.empty() && !sent.empty() && sent != validator_;
}

// The claim against the free space, the marker, the file, its size: in that order, so that a
// file that cannot be sized or written (a full disk) is never left looking complete and a claim
// that cannot fit writes nothing at all.
bool PieceDownload::SizeForHead(std::int64_t from, std::int64_t wanted, bool resize) {
  checkpoints_.Drain();  // an older checkpoint must not land after this record
  if (auto noRoom = NoRoomFor(param_.target, wanted)) return Refuse(std::move(*noRoom));
  if (!WritePartRecord(part_, {url_, total_, from, {}, validator_})) {
    return Refuse(ControlFileFailure(param_.target));
  }
  if (!file_.IsOpen() && !file_.Open(param_.target, error_)) return false;
  if (resize && !file_.Resize(wanted)) return Refuse(CauseCode::CannotSizeTarget);
  return true;
}

bool PieceDownload::RangedHead(Piece& piece, const ResponseHead& head) {
  if (head.status != 206) {
    piece.rangeIgnored = true;
    return false;
  }
  if (head.rangeTotal != total_ || AnotherVersion(head)) {
    piece.sizeChanged = true;
    return false;
  }
  if (head.rangeStart != piece.from) {
    piece.rangeIgnored = true;
    return false;
  }
  return true;
}

bool PieceDownload::OpenEndedHead(Piece& piece, const ResponseHead& head) {
  // A part from the first byte where a later one was asked for is the whole file, as a 200 is.
  const bool whole = head.status != 206 || (head.rangeStart == 0 && piece.from > 0);
  if (!whole) {
    if (head.rangeStart != piece.from) return Refuse(CauseCode::DifferentRange);
    if ((total_ >= 0 && head.rangeTotal != total_) || AnotherVersion(head)) {
      piece.sizeChanged = true;
      return false;
    }
    total_ = head.rangeTotal;
    if (validator_.empty()) validator_ = head.Validator();
  } else {
    // A whole body: whatever was there before is replaced.
    piece.from = 0;
    total_ = head.status == 206 && head.rangeTotal >= 0 ? head.rangeTotal : head.contentLength;
    validator_ = head.Validator();
  }
  sizeFromBody_ = total_ < 0;
  const std::int64_t wanted = total_ >= 0 ? total_ : 0;
  if (!SizeForHead(piece.from, wanted, whole || FileSize(param_.target) != wanted)) return false;
  recordable_ = true;
  context_.progress->heldBytes = piece.from;
  context_.progress->totalBytes = total_;
  lastCheckpoint_ = Clock::now();
  writebackMark_ = piece.from;
  return true;
}

bool PieceDownload::OnData(Piece& piece, const char* data, size_t size) {
  const auto bytes = static_cast<std::int64_t>(size);
  if (piece.to < 0) {
    if (total_ >= 0 && piece.from + bytes > total_) return Refuse(CauseCode::TooMuchSent);
    if (!file_.WriteAt(piece.from, data, size)) return Refuse(CauseCode::CannotWriteTarget);
    piece.from += bytes;
    Wrote(bytes);
    return true;
  }
  const std::int64_t take = std::min(piece.to - piece.from, bytes);
  if (take > 0 && !file_.WriteAt(piece.from, data, static_cast<size_t>(take))) {
    return Refuse(CauseCode::CannotWriteTarget);
  }
  piece.from += take;
  Wrote(take);
  // The whole range asked for: let the exchange end cleanly and keep its connection. A piece
  // cut under a running request ends it here.
  if (piece.from >= piece.to) return piece.to == piece.requestedTo && take == bytes;
  return true;
}

void PieceDownload::Wrote(std::int64_t bytes) {
  const std::int64_t held = context_.progress->heldBytes.fetch_add(bytes) + bytes;
  // Under a speed limit the body callbacks wait for the limit, and libcurl makes up to a hundred
  // of them in one turn of the loop, so a turn can last many seconds: checkpoint from here too,
  // so that a crash still costs no more than one interval. (Off its name the file gets no record;
  // the loop's own check ends the download.)
  if (context_.rateLimit != nullptr && Clock::now() - lastCheckpoint_ >= kCheckpointInterval &&
      file_.IsAt(param_.target)) {
    Checkpoint();
  }
  if (held - writebackMark_ < kWritebackBytes) return;
  // One piece writes on from where the last stretch ended; several land all over the file, so
  // the whole file's dirty pages are asked for.
  if (ranged_) file_.StartWriteback(0, total_);
  else file_.StartWriteback(writebackMark_, held - writebackMark_);
  writebackMark_ = held;
}

int PieceDownload::Active() const {
  return static_cast<int>(
      std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.transfer != nullptr; }));
}

bool PieceDownload::Start(Piece& piece) {
  piece.rangeIgnored = piece.sizeChanged = false;
  piece.requestedTo = piece.to;
  piece.sink = std::make_unique<PieceSink>(*this, piece);
  const AttemptSpec plan{.url = url_,
                         .rangeFrom = piece.from,
                         .rangeTo = piece.to >= 0 ? piece.to - 1 : -1,
                         .rateLimit = context_.rateLimit,
                         .ifRange = validator_};
  piece.transfer = std::make_unique<HttpTransfer>(plan, param_, *piece.sink);
  if (!piece.transfer->Ready()) {
    piece.transfer.reset();
    return false;
  }
  curl_easy_setopt(piece.transfer->Handle(), CURLOPT_PRIVATE, static_cast<void*>(&piece));
  if (curl_multi_add_handle(context_.multi, piece.transfer->Handle()) != CURLM_OK) {
    piece.transfer.reset();
    return false;
  }
  return true;
}

void PieceDownload::Remove(Piece& piece) {
  if (!piece.transfer) return;
  curl_multi_remove_handle(context_.multi, piece.transfer->Handle());
  piece.transfer.reset();
}

void PieceDownload::RemoveAll() {
  for (Piece& piece : pieces_) Remove(piece);
}

std::optional<TaskOutcome> PieceDownload::StartWaiting(Clock::time_point now) {
  for (Piece& piece : pieces_) {
    if (Active() >= Connections()) break;
    if (piece.transfer || piece.Done() || now < piece.notBefore) continue;
    if (!Start(piece)) {
      if (auto end = Retry(piece, std::nullopt, CauseCode::CannotStartTransfer)) return end;
    }
  }
  return std::nullopt;
}

// A connection with nothing to do takes the back half of the largest piece left.
void PieceDownload::ShareOutWork() {
  const bool waiting =
      std::any_of(pieces_.begin(), pieces_.end(), [](const Piece& p) { return !p.transfer && !p.Done(); });
  while (!waiting && Active() < Connections()) {
    std::vector<ByteSpan> spans;
    std::vector<Piece*> owners;
    for (Piece& piece : pieces_) {
      if (!piece.Done()) {
        spans.push_back({piece.from, piece.to});
        owners.push_back(&piece);
      }
    }
    const std::optional<SpanCut> cut = CutLargest(spans, kMinCutBytes);
    if (!cut) return;
    Piece& owner = *owners[cut->index];
    Piece& back = pieces_.emplace_back();
    back.from = cut->at;
    back.to = owner.to;
    owner.to = cut->at;
    if (!Start(back)) return;  // it waits for the next turn like any other piece
  }
}

bool PieceDownload::AllDone() const {
  return std::all_of(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.Done(); });
}

std::vector<ByteSpan> PieceDownload::Missing() const {
  std::vector<ByteSpan> spans;
  for (const Piece& piece : pieces_) {
    const std::int64_t end = piece.to >= 0 ? piece.to : total_;
    if (piece.from < end) spans.push_back({piece.from, end});
  }
  std::sort(spans.begin(), spans.end(), [](const ByteSpan& a, const ByteSpan& b) { return a.from < b.from; });
  return spans;
}

// Until the next stall could be due or the next retry pause ends, and never longer than kMaxWait.
std::chrono::milliseconds PieceDownload::NextWait(Clock::time_point now) const {
  const bool room = Active() < Connections();
  Clock::duration wait = kMaxWait;
  for (const Piece& piece : pieces_) {
    if (piece.transfer) wait = std::min(wait, piece.transfer->StallsAt(param_.receiveTimeoutMs) - now);
    else if (room && !piece.Done()) wait = std::min(wait, piece.notBefore - now);
  }
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
  return std::clamp(ms, std::chrono::milliseconds(1), kMaxWait);
}

std::optional<TaskOutcome> PieceDownload::Settle(Piece& piece, std::optional<int> curlCode, bool stalled) {
  const AttemptResult result = piece.transfer->Result(curlCode, stalled, false, param_.receiveTimeoutMs);
  Remove(piece);
  if (result.head.status > 0) lastStatus_ = result.head.status;
  return ranged_ ? SettleRanged(piece, result) : SettleOpenEnded(piece, result);
}

std::optional<TaskOutcome> PieceDownload::SettleRanged(Piece& piece, const AttemptResult& result) {
  if (piece.Done()) return std::nullopt;
  if (error_) return Ended(TaskState::Failed, error_);
  // The server does not serve the ranges as asked, or the resource changed under us: one
  // connection starts it over and sizes it anew.
  if (piece.rangeIgnored || piece.sizeChanged || result.head.status == 416) {
    CollapseToOne();
    return std::nullopt;
  }
  if (result.end == AttemptEnd::HttpError && !IsTransientStatus(result.head.status)) {
    return Ended(TaskState::Failed, result.cause);
  }
  // Dropped, stalled, a passing status or ended early: this piece alone tries again after a pause.
  return Retry(piece, result.head.retryAfterSeconds,
               result.cause ? result.cause : Cause(CauseCode::ConnectionEndedEarly));
}

std::optional<TaskOutcome> PieceDownload::SettleOpenEnded(Piece& piece, const AttemptResult& result) {
  switch (result.end) {
    case AttemptEnd::Complete:
      if (total_ >= 0 && piece.from != total_) {
        return Retry(piece, result.head.retryAfterSeconds, CauseCode::ConnectionEndedEarly);
      }
      if (total_ < 0) total_ = piece.from;
      if (total_ == 0) return Ended(TaskState::Failed, CauseCode::NoVideoSent);
      piece.to = piece.from;
      return std::nullopt;
    case AttemptEnd::HttpError:
      // A resume point past the end means the resource shrank: start over, once.
      if (result.head.status == 416 && piece.from > 0 && !rangeRefusedOnce_) {
        rangeRefusedOnce_ = true;
        RestartFromZero(piece);
        return std::nullopt;
      }
      if (!IsTransientStatus(result.head.status)) return Ended(TaskState::Failed, result.cause);
      return Retry(piece, result.head.retryAfterSeconds, result.cause);
    case AttemptEnd::SinkRefused:
      if (piece.sizeChanged) {
        RestartFromZero(piece);
        return std::nullopt;
      }
      return Ended(TaskState::Failed, error_);
    case AttemptEnd::Stopped:
      return Ended(TaskState::Stopped, CauseCode::Stopped);
    case AttemptEnd::NetError:
    case AttemptEnd::Stalled:
      break;
  }
  return Retry(piece, result.head.retryAfterSeconds, result.cause);
}

std::optional<TaskOutcome> PieceDownload::Retry(Piece& piece, std::optional<long> retryAfterSeconds,
                                                Cause why) {
  if (piece.failures >= param_.maxRetries) return Ended(TaskState::Failed, std::move(why));
  // What came so far is kept: the next run resumes after it even if this one goes no further.
  if (file_.IsOpen()) Checkpoint();
  piece.notBefore =
      Clock::now() + RetryPause(piece.failures, param_.retryBaseMs, param_.retryCapMs, retryAfterSeconds);
  ++piece.failures;
  return std::nullopt;
}

void PieceDownload::RestartFromZero(Piece& piece) {
  piece.from = 0;
  piece.to = -1;
  total_ = -1;
  validator_.clear();
  context_.progress->heldBytes = 0;
  context_.progress->totalBytes = -1;
}

void PieceDownload::CollapseToOne() {
  RemoveAll();
  pieces_.clear();
  listChanged_ = true;
  error_ = {};
  validator_.clear();
  BeginOpenEnded(0, -1);
}

std::optional<PartRecord> PieceDownload::RecordNow() const {
  if (!recordable_ || total_ < 0) return std::nullopt;  // without a size a range cannot be checked
  std::vector<ByteSpan> missing = Missing();
  const std::int64_t done = DonePrefix(missing, total_);
  // One connection: all after `done` is missing, which is what a record without a list says.
  if (!ranged_) missing.clear();
  return PartRecord{url_, total_, done, std::move(missing), validator_};
}

// Taken here, after the bytes it counts were written; the flush that makes them durable and the
// write of the record happen on the checkpoint thread, off the connections' loop.
void PieceDownload::Checkpoint() {
  lastCheckpoint_ = Clock::now();
  if (std::optional<PartRecord> record = RecordNow()) checkpoints_.Post(std::move(*record));
}

// Only once the checkpoint thread is drained.
void PieceDownload::CheckpointNow() {
  lastCheckpoint_ = Clock::now();
  const std::optional<PartRecord> record = RecordNow();
  if (record && file_.Sync()) (void)WritePartRecord(part_, *record);
}

// The last byte is in: size the file to what came, flush it, mark its origin, drop the marker.
TaskOutcome PieceDownload::Finish() {
  RemoveAll();
  checkpoints_.Drain();  // no record may land after the marker is removed
  if (!file_.IsOpen() && !file_.Open(param_.target, error_)) return Ended(TaskState::Failed, error_);
  if (sizeFromBody_ && !file_.Resize(total_)) return Ended(TaskState::Failed, CauseCode::CannotSizeTarget);
  if (!file_.Sync()) return Ended(TaskState::Failed, CauseCode::CannotFlushTarget);
  // Writing on into a file that was removed (its folder deleted) would only waste the line; a
  // file that is gone is no download.
  if (!file_.IsAt(param_.target)) return Ended(TaskState::Failed, CauseCode::TargetRemoved);
  file_.Close();
  (void)WriteOrigin(param_.target, url_);  // without it the file is merely fetched again next time
  RemovePartRecord(part_);
  return TaskOutcome{TaskState::Finished, lastStatus_, {}, total_, param_.target};
}

TaskOutcome PieceDownload::Ended(TaskState state, Cause cause) {
  RemoveAll();
  // Keep what came; but never write a record beside a file that is no longer ours to describe.
  checkpoints_.Drain();
  if (file_.IsOpen() && file_.IsAt(param_.target)) CheckpointNow();
  file_.Close();
  return TaskOutcome{state, lastStatus_, std::move(cause), total_, param_.target};
}

TaskOutcome PieceDownload::Run(const PieceStart& start) {
  validator_ = start.validator;
  if (start.ranged) {
    if (auto failed = BeginRanged(start.total, start.missing)) return std::move(*failed);
  } else {
    BeginOpenEnded(start.resumeFrom, start.total);
  }
  for (;;) {
    if (context_.stop->load()) return Ended(TaskState::Stopped, CauseCode::Stopped);
    listChanged_ = false;
    if (auto end = StartWaiting(Clock::now())) return std::move(*end);
    if (ranged_) ShareOutWork();
    if (AllDone()) return Finish();

    int running = 0;
    curl_multi_perform(context_.multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(context_.multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      void* owner = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
      auto* piece = static_cast<Piece*>(owner);
      if (piece == nullptr || !piece->transfer || piece->transfer->Handle() != msg->easy_handle) continue;
      if (auto end = Settle(*piece, msg->data.result, false)) return std::move(*end);
    }
    for (Piece& piece : pieces_) {
      if (listChanged_) break;
      if (piece.transfer && piece.transfer->Stalled(param_.receiveTimeoutMs)) {
        if (auto end = Settle(piece, std::nullopt, true)) return std::move(*end);
      }
    }
    if (file_.IsOpen() && Clock::now() - lastCheckpoint_ >= kCheckpointInterval) {
      if (!file_.IsAt(param_.target)) return Ended(TaskState::Failed, CauseCode::TargetRemoved);
      Checkpoint();
    }
    pieces_.remove_if([](const Piece& p) { return !p.transfer && p.Done(); });
    if (AllDone()) return Finish();  // not a poll more: nothing may be left to wake it
    const Clock::time_point now = Clock::now();
    curl_multi_poll(context_.multi, nullptr, 0, static_cast<int>(NextWait(now).count()), nullptr);
  }
}

}  // namespace

TaskOutcome FetchPieces(const TaskParam& param, const std::string& url, const PieceStart& start,
                        JobContext& context) {
  PieceDownload download(param, url, context);
  return download.Run(start);
}

}  // namespace lecdl
