#include "request_log.h"

#include <algorithm>
#include <set>

namespace demo {

void RequestLog::Add(std::string method, std::string target, std::string range, int client_port) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back({std::move(method), std::move(target), std::move(range), client_port});
  most_at_once_ = std::max(most_at_once_, ++answering_);
}

void RequestLog::Done() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (answering_ > 0) --answering_;
}

std::size_t RequestLog::MostAtOnce() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return most_at_once_;
}

std::size_t RequestLog::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::set<int> ports;
  for (const LoggedRequest& e : entries_) ports.insert(e.client_port);
  return ports.size();
}

std::vector<LoggedRequest> RequestLog::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

std::vector<std::string> RequestLog::Targets(std::string_view prefix) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const LoggedRequest& e : entries_) {
    if (std::string_view(e.target).substr(0, prefix.size()) == prefix) out.push_back(e.target);
  }
  return out;
}

std::size_t RequestLog::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

void RequestLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
  most_at_once_ = answering_;
}

}  // namespace demo
