// The requests the demo site has seen, in order of arrival; tests read it to
// check which pages a client fetched.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct LoggedRequest {
  std::string method;
  std::string target;  // path and query string as sent
  std::string range;   // the Range header, empty when none
  int client_port = 0;  // the client's end of the connection: one number per connection
};

class RequestLog {
 public:
  // A request counts as being answered from Add until its Done.
  void Add(std::string method, std::string target, std::string range = {}, int client_port = 0);
  void Done();
  // The most requests answered at the same time since the log was last cleared.
  std::size_t MostAtOnce() const;
  // The connections the logged requests came over.
  std::size_t Connections() const;

  std::vector<LoggedRequest> Snapshot() const;
  // Targets only, those whose path starts with `prefix` (all when empty).
  std::vector<std::string> Targets(std::string_view prefix = {}) const;
  std::size_t Size() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LoggedRequest> entries_;
  std::size_t answering_ = 0;
  std::size_t most_at_once_ = 0;
};

}  // namespace demo
