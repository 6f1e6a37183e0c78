#pragma once

// A host that takes every connection and reads what comes, but never answers a byte. It counts
// the connections that the client gave up on (closed from its side), so a test can tell that a
// request itself ended, not only the wait for it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_socket.h"

namespace lecdl::test {

class SilentServer {
 public:
  SilentServer() {
    listen_ = ListenOnLoopback(16, port_, "silent server");
    thread_ = std::thread([this] { Serve(); });
  }
  ~SilentServer() {
    stopping_ = true;
    thread_.join();
    ::close(listen_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  int Accepted() const { return accepted_.load(); }
  int ClosedByClient() const { return closedByClient_.load(); }

 private:
  void Serve() {
    std::vector<int> open;
    while (!stopping_) {
      std::vector<pollfd> watched{{listen_, POLLIN, 0}};
      for (int fd : open) watched.push_back({fd, POLLIN, 0});
      if (::poll(watched.data(), watched.size(), 20) <= 0) continue;
      if (watched[0].revents & POLLIN) {
        if (const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0) {
          open.push_back(fd);
          ++accepted_;
        }
      }
      for (size_t i = 1; i < watched.size(); ++i) {
        if (watched[i].revents == 0) continue;
        char buffer[4096];
        if (::recv(watched[i].fd, buffer, sizeof buffer, 0) > 0) continue;  // the request: unanswered
        ::close(watched[i].fd);
        std::erase(open, watched[i].fd);
        ++closedByClient_;
      }
    }
    for (int fd : open) ::close(fd);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> closedByClient_{0};
  std::thread thread_;
};

}  // namespace lecdl::test
