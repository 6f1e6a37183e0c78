#include "ops/episode_lanes.h"

#include <algorithm>
#include <chrono>

#include "ops/episode_task.h"

namespace lecdl {

// A lane's waits: a plain sleep that the run's cancel ends. Only the calling thread touches the
// form, so a lane never asks the form to wait.
class EpisodeLanes::LaneWaits : public RunWaits {
 public:
  explicit LaneWaits(CancelToken& cancel) : cancel_(cancel) {}
  bool Wait(int ms) override { return cancel_.Sleep(std::chrono::milliseconds(std::max(ms, 0))); }
  CancelToken& RunCancel() override { return cancel_; }
  // A task that ends is seen at once, and the lane takes its next episode.
  bool WaitForTask(DownloadEngine& engine, int ms) override { return WaitForTaskOrCancel(cancel_, engine, ms); }

 private:
  CancelToken& cancel_;
};

// The form's events, one at a time: the faces keep per-row state that two lanes must not change
// at once.
class EpisodeLanes::SerialEvents : public OperationEvents {
 public:
  explicit SerialEvents(OperationEvents& events) : events_(events) {}
  void Series(const SeriesEvent& event) override {
    const std::lock_guard<std::mutex> hold(mutex_);
    events_.Series(event);
  }
  void Row(const RowEvent& event) override {
    const std::lock_guard<std::mutex> hold(mutex_);
    events_.Row(event);
  }
  void Tell(const Notice& notice) override {
    const std::lock_guard<std::mutex> hold(mutex_);
    events_.Tell(notice);
  }
  void Ended(const RunOutcome& outcome) override {
    const std::lock_guard<std::mutex> hold(mutex_);
    events_.Ended(outcome);
  }

 private:
  std::mutex mutex_;
  OperationEvents& events_;
};

EpisodeLanes::EpisodeLanes(FormPort& form, DownloadEngine& engine, int lanes)
    : form_(form), engine_(engine), lanes_(std::max(lanes, 1)), events_(&form.Events()) {
  if (lanes_ == 1) return;
  waits_ = std::make_unique<LaneWaits>(form.RunCancel());
  serialEvents_ = std::make_unique<SerialEvents>(form.Events());
  events_ = serialEvents_.get();
  for (int lane = 1; lane < lanes_; ++lane) engines_.push_back(std::make_unique<DownloadEngine>());
  threads_.emplace_back([this] { Work(engine_); });
  for (auto& own : engines_) threads_.emplace_back([this, engine = own.get()] { Work(*engine); });
}

EpisodeLanes::~EpisodeLanes() { Finish(); }

bool EpisodeLanes::WaitForLane() {
  if (lanes_ == 1) return true;  // the one lane is this thread: a cancel ends the episode itself
  const CancelToken& cancel = form_.RunCancel();
  std::unique_lock<std::mutex> hold(mutex_);
  while (static_cast<int>(waiting_.size()) + working_ >= lanes_) {
    if (cancel.Cancelled()) return false;
    changed_.wait_for(hold, CancelToken::kPollInterval);
  }
  return !cancel.Cancelled();
}

void EpisodeLanes::Add(Job job) {
  if (lanes_ == 1) return job(engine_, form_);
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    waiting_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void EpisodeLanes::Finish() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void EpisodeLanes::Work(DownloadEngine& engine) {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      changed_.wait(hold, [this] { return !waiting_.empty() || closing_; });
      if (waiting_.empty()) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
      ++working_;
    }
    // A job not begun when the run was cancelled is left for the next run.
    if (!waits_->RunCancel().Cancelled()) job(engine, *waits_);
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      --working_;
    }
    changed_.notify_all();
  }
}

}  // namespace lecdl
