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

#include "app/hosts.h"
#include "net/cancel_token.h"
#include "net/fetch_session.h"

namespace lecdl {

class UseCounter {
 public:
  explicit UseCounter(Hosts hosts);
  // Ends a request still out at once and drops the counts not yet sent.
  ~UseCounter();
  UseCounter(const UseCounter&) = delete;
  UseCounter& operator=(const UseCounter&) = delete;

  // Counts one use, later.
  void CountOne();
  // The newest total that came since the last call, as the counter gave it.
  std::optional<std::string> TakeTotal();
  // Waits until every count was answered, at most `bound`, and no longer once `cancel` is set.
  void Drain(std::chrono::milliseconds bound, const CancelToken* cancel = nullptr);

 private:
  void Work();

  const Hosts hosts_;
  FetchSession session_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int queued_ = 0;    // counts not yet answered, the one being sent included
  bool closing_ = false;
  std::optional<std::string> total_;
  std::thread thread_;
};

// Counts one fetched resource on the statistics host and returns the new total as the counter gave
// it, read with the plain total request instead when the count was not confirmed. Each request is
// bounded like the statistics fetch.
std::string CountOneUse(const Hosts& hosts, FetchSession* session = nullptr);

// The usage line for a total as the counter gave it.
std::string UsageLineText(std::string_view total);

}  // namespace lecdl
