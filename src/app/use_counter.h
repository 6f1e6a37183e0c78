#pragma once

// The usage counter, off the reading's path: each listed episode is counted on the statistics
// host from a thread of its own, one request after another, each bounded like the statistics
// fetch; the reader shows the newest total whenever it has one. A counter host that hangs never
// delays a row.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <memory>

#include "app/hosts.h"
#include "net/cancel_token.h"
#include "net/fetch_session.h"

namespace lecdl {

class UseCounter {
 public:
  // `workers` requests may be out at once, so that the counts keep pace with a read that fetches
  // as many episodes at once.
  explicit UseCounter(Hosts hosts, int workers = 1);
  // Ends a request still out at once and drops the counts not yet sent.
  ~UseCounter();
  UseCounter(const UseCounter&) = delete;
  UseCounter& operator=(const UseCounter&) = delete;

  // Counts one use, later.
  void CountOne();
  // The newest total that came since the last call, as the counter gave it (the highest count, as
  // answers to requests sent together may come in any order).
  std::optional<std::string> TakeTotal();
  // Waits until every count was answered, at most `bound`, and no longer once `cancel` is set.
  void Drain(std::chrono::milliseconds bound, const CancelToken* cancel = nullptr);

 private:
  void Work(FetchSession& session);
  void Keep(std::string total);

  const Hosts hosts_;
  std::vector<std::unique_ptr<FetchSession>> sessions_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;   // counts not yet sent
  int unanswered_ = 0;  // counts not yet answered, those being sent included
  bool closing_ = false;
  std::optional<std::string> total_;
  long long highest_ = -1;  // the count of the highest total kept so far
  std::vector<std::thread> threads_;
};

// Counts one fetched resource on the statistics host and returns the new total as the counter gave
// it, read with the plain total request instead when the count was not confirmed. Each request is
// bounded like the statistics fetch.
std::string CountOneUse(const Hosts& hosts, FetchSession* session = nullptr);

// The usage line for a total as the counter gave it.
std::string UsageLineText(std::string_view total);

}  // namespace lecdl
