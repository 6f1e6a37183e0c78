#include "engine/download_engine.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "engine/download_job.h"
#include "engine/rate_limit.h"
#include "net/address.h"
#include "net/curl_init.h"
#include "text/text.h"

namespace lecdl {

namespace {

bool HasHttpScheme(std::string_view address) {
  const std::string lower = LowerAscii(address.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

}  // namespace

DownloadEngine::DownloadEngine() {
  InitCurlOnce();
  multi_.reset(curl_multi_init());
}

DownloadEngine::~DownloadEngine() {
  std::chrono::milliseconds grace;
  {
    std::lock_guard lock(stateMutex_);
    grace = std::chrono::milliseconds(std::max(0L, stopGraceMs_));
  }
  Stop();
  WaitUntilIdle(grace);
  // The worker checks the stop flag at least every poll; should a slow disk hold it past the
  // grace time, it must still end before the multi handle it uses goes away.
  JoinWorker();
}

bool DownloadEngine::AddTask(const TaskParam& param) {
  std::lock_guard control(controlMutex_);
  if (active_.load() || multi_ == nullptr) return false;
  if (param.kind != 1 || !HasHttpScheme(param.source) || param.target.empty()) return false;
  const auto url = ConnectUrl(param.source);
  if (!url) return false;
  JoinWorker();  // the previous task has ended; its thread is finishing or gone
  stop_ = false;
  progress_.heldBytes = 0;
  progress_.totalBytes = -1;
  {
    std::lock_guard lock(meterMutex_);
    meter_.Reset();
  }
  {
    std::lock_guard lock(stateMutex_);
    stopGraceMs_ = param.stopGraceMs;
  }
  active_ = true;
  worker_ = std::thread(&DownloadEngine::Work, this, param, *url);
  return true;
}

void DownloadEngine::Work(TaskParam param, std::string url) {
  RateLimit rateLimit(param.speedLimitBytesPerSecond, &stop_);
  JobContext context{multi_.get(), &stop_, &progress_, rateLimit.On() ? &rateLimit : nullptr};
  TaskOutcome outcome = RunDownloadJob(param, url, context);
  {
    std::lock_guard lock(stateMutex_);
    outcome_ = std::move(outcome);
    // The outcome is in place before the count falls to 0: a poller that sees 0 can read it.
    active_ = false;
  }
  stateChanged_.notify_all();
}

EngineStat DownloadEngine::Stat() const {
  if (!active_.load()) return {};
  EngineStat stat{true, progress_.heldBytes.load(), progress_.totalBytes.load()};
  // A task that ended while the figures were read may have left them to the next one.
  if (!active_.load()) return {};
  std::lock_guard lock(meterMutex_);
  meter_.Sample(stat.bytes);
  stat.bytesPerSecond = meter_.BytesPerSecond();
  return stat;
}

std::int64_t DownloadEngine::ReceivedBytes() const { return Stat().bytes; }

std::int64_t DownloadEngine::TotalBytes() const { return Stat().total; }

TaskOutcome DownloadEngine::LastOutcome() const {
  std::lock_guard lock(stateMutex_);
  return outcome_;
}

void DownloadEngine::Stop() {
  {
    std::lock_guard lock(stateMutex_);
    if (!active_.load()) return;
    stop_ = true;
  }
  stateChanged_.notify_all();
  if (multi_ != nullptr) curl_multi_wakeup(multi_.get());
}

bool DownloadEngine::WaitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(stateMutex_);
  return stateChanged_.wait_for(lock, timeout, [this] { return !active_.load(); });
}

void DownloadEngine::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace lecdl
