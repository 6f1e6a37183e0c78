#pragma once

// Fetches made one after another through one session share a libcurl handle, so the next fetch
// to a host goes over the connection the last one left open instead of opening a new one.

#include <atomic>

namespace lecdl {

// One thread at a time fetches through a session; Stop may come from any thread.
class FetchSession {
 public:
  FetchSession();
  ~FetchSession();
  FetchSession(const FetchSession&) = delete;
  FetchSession& operator=(const FetchSession&) = delete;

  // The running fetch ends within about a second with what it has; later fetches send nothing.
  void Stop() { stopped_.store(true); }
  bool Stopped() const { return stopped_.load(); }

  // The kept libcurl easy handle; null when libcurl could not make one (fetches then make their own).
  void* Handle() const { return easy_; }

 private:
  void* easy_;
  std::atomic<bool> stopped_{false};
};

}  // namespace lecdl
