#pragma once

// Fetches made one after another through one session share a libcurl handle, so the next fetch
// to a host goes over the connection the last one left open instead of opening a new one.

#include <atomic>

#include "net/cancel_token.h"
#include "net/curl_handles.h"

namespace lecdl {

// One thread at a time fetches through a session; Stop may come from any thread.
class FetchSession {
 public:
  // `cancel`, when given, stops the session as Stop does once it is set.
  explicit FetchSession(const CancelToken* cancel = nullptr);
  ~FetchSession();
  FetchSession(const FetchSession&) = delete;
  FetchSession& operator=(const FetchSession&) = delete;

  // The running fetch ends at once with what it has; later fetches send nothing.
  void Stop();
  bool Stopped() const { return stopped_.load() || IsCancelled(cancel_); }

  // The kept libcurl easy handle and the multi handle that drives it and keeps its connections;
  // null when libcurl could not make them (fetches then make their own).
  CURL* Handle() const { return easy_.get(); }
  CURLM* Multi() const { return multi_.get(); }

 private:
  // The easy handle goes first: it leaves its connections with the multi handle, closed last.
  MultiHandle multi_;
  EasyHandle easy_;
  std::atomic<bool> stopped_{false};
  const CancelToken* cancel_;
};

}  // namespace lecdl
