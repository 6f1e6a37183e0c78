#include "app/use_counter.h"

#include <algorithm>
#include <charconv>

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
  request.url = "http://" + hosts.stats + "/down/usage/count.php?" + query;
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

UseCounter::UseCounter(Hosts hosts, int workers) : hosts_(std::move(hosts)) {
  for (int i = 0; i < std::max(1, workers); ++i) sessions_.push_back(std::make_unique<FetchSession>());
  for (auto& session : sessions_) threads_.emplace_back([this, s = session.get()] { Work(*s); });
}

UseCounter::~UseCounter() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  for (auto& session : sessions_) session->Stop();
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void UseCounter::CountOne() {
  {
    std::lock_guard lock(mutex_);
    ++waiting_;
    ++unanswered_;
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
  while (unanswered_ > 0 && !IsCancelled(cancel)) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return;
    changed_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(CancelToken::kPollInterval, end - now));
  }
}

void UseCounter::Work(FetchSession& session) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return closing_ || waiting_ > 0; });
    if (closing_) return;
    --waiting_;
    lock.unlock();
    std::string total = CountOneUse(hosts_, &session);
    lock.lock();
    if (closing_) return;
    Keep(std::move(total));
    --unanswered_;
    changed_.notify_all();
  }
}

void UseCounter::Keep(std::string total) {
  // The count leads the answer ("12345（统计成功）"); an answer without one is kept as it is.
  long long count = -1;
  std::from_chars(total.data(), total.data() + total.size(), count);
  if (count >= 0 && count < highest_) return;
  highest_ = std::max(highest_, count);
  total_ = std::move(total);
}

}  // namespace lecdl
