#include "scrape/use_counter.h"

#include <algorithm>

#include "net/fetch.h"
#include "net/stats_fetch.h"
#include "text/encoding.h"
#include "text/extract.h"

namespace lecdl {

namespace {

std::string CounterTotal(const Hosts& hosts, const char* query, FetchSession* session) {
  static const std::string kUse = Utf8ToGbk("使用");
  static const std::string kTimes = Utf8ToGbk("人次");
  FetchRequest request;
  request.url = "http://" + hosts.stats + "/down/chaoxing/cx.php?" + query;
  request.session = session;
  request.limits.connectTimeoutMs = kStatsTimeoutMs;
  request.limits.totalTimeoutMs = kStatsTimeoutMs;
  std::string body = WebFetch(request);
  body.resize(std::min(body.size(), body.find('\0')));
  return TextBetween(body, kUse, kTimes, 0);
}

}  // namespace

std::string UsageLineText(std::string_view total) {
  return Utf8ToGbk("本程序当前已经为用户成功获取到") + std::string(total) + Utf8ToGbk("次资源！");
}

std::string CountOneUse(const Hosts& hosts, FetchSession* session) {
  static const std::string kCounted = Utf8ToGbk("统计成功");
  std::string total = CounterTotal(hosts, "cg=1", session);
  if (FindText(total, kCounted) == -1 && !(session != nullptr && session->Stopped())) {
    total = CounterTotal(hosts, "cg=0", session);
  }
  return total;
}

UseCounter::UseCounter(Hosts hosts) : hosts_(std::move(hosts)), thread_([this] { Work(); }) {}

UseCounter::~UseCounter() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  session_.Stop();
  changed_.notify_all();
  thread_.join();
}

void UseCounter::CountOne() {
  {
    std::lock_guard lock(mutex_);
    ++queued_;
  }
  changed_.notify_all();
}

std::optional<std::string> UseCounter::TakeTotal() {
  std::lock_guard lock(mutex_);
  std::optional<std::string> total = std::move(total_);
  total_.reset();
  return total;
}

void UseCounter::Drain(std::chrono::milliseconds bound, const CancelToken* cancel) {
  const auto end = std::chrono::steady_clock::now() + bound;
  std::unique_lock lock(mutex_);
  // In slices, so that a cancel is seen while the counter host is silent.
  while (queued_ > 0 && !IsCancelled(cancel)) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return;
    changed_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(CancelToken::kPollInterval, end - now));
  }
}

void UseCounter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return closing_ || queued_ > 0; });
    if (closing_) return;
    lock.unlock();
    std::string total = CountOneUse(hosts_, &session_);
    lock.lock();
    if (closing_) return;
    total_ = std::move(total);
    --queued_;
    changed_.notify_all();
  }
}

}  // namespace lecdl
