#pragma once

// Episodes saved side by side: a run hands each episode to the next free lane, and each lane
// saves one at a time on its own engine. With one lane the episode is saved on the calling
// thread, with the caller's engine and form, exactly as a plain loop would.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/download_engine.h"
#include "ops/episode_task.h"
#include "ops/events.h"
#include "ops/form.h"

namespace lecdl {

// The lanes a run takes: a dry run fetches nothing, and plans its files in page order, one lane.
inline int LanesFor(const DownloadSettings& settings) { return settings.dryRun ? 1 : settings.parallel; }

class EpisodeLanes {
 public:
  // What one lane does with one episode: its engine and its waits (ended by the run's cancel).
  using Job = std::function<void(DownloadEngine& engine, RunWaits& waits)>;

  // `lanes` below 1 counts as 1. `engine` serves the first lane.
  EpisodeLanes(FormPort& form, DownloadEngine& engine, int lanes);
  // Waits for the lanes' jobs to end (a cancel ends them at once).
  ~EpisodeLanes();
  EpisodeLanes(const EpisodeLanes&) = delete;
  EpisodeLanes& operator=(const EpisodeLanes&) = delete;

  // Waits until a lane is free for the next episode, so that no episode is begun before a lane
  // can take it; false once the run is cancelled. With one lane, at once true.
  bool WaitForLane();
  // Hands `job` to the lane WaitForLane found free (with one lane: runs it here and now).
  void Add(Job job);
  // Waits until every job added has ended.
  void Finish();

  // The form's events; with several lanes, told one at a time whichever thread tells them.
  OperationEvents& Events() { return *events_; }
  int Count() const { return lanes_; }

 private:
  class LaneWaits;
  class SerialEvents;
  void Work(DownloadEngine& engine);

  FormPort& form_;
  DownloadEngine& engine_;
  const int lanes_;
  std::unique_ptr<LaneWaits> waits_;
  std::unique_ptr<SerialEvents> serialEvents_;
  OperationEvents* events_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> waiting_;
  int working_ = 0;  // jobs a lane has taken and not ended
  bool closing_ = false;
  std::vector<std::unique_ptr<DownloadEngine>> engines_;
  std::vector<std::thread> threads_;
};

}  // namespace lecdl
