#include "scripted_server.h"

#include "support/loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace lecdl::test {

namespace {

std::string ReadHead(int fd) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  return request;
}

std::string RangeOf(const std::string& request) {
  const size_t at = request.find("\r\nRange: ");
  if (at == std::string::npos) return "";
  const size_t start = at + 9;
  return request.substr(start, request.find("\r\n", start) - start);
}

}  // namespace

ScriptedServer::ScriptedServer(std::string body, std::vector<ConnectionScript> script)
    : body_(std::move(body)), script_(std::move(script)) {
  listenFd_ = ListenOnLoopback(16, port_, "scripted server");
  thread_ = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer() {
  stopping_ = true;
  ::shutdown(listenFd_, SHUT_RDWR);
  thread_.join();
  ::close(listenFd_);
}

std::string ScriptedServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/file.flv"; }

std::vector<std::string> ScriptedServer::Ranges() const {
  std::lock_guard lock(mutex_);
  return ranges_;
}

void ScriptedServer::Serve() {
  size_t served = 0;
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const std::string request = ReadHead(fd);
    {
      std::lock_guard lock(mutex_);
      ranges_.push_back(RangeOf(request));
    }
    Answer(fd, request, served < script_.size() ? script_[served] : ConnectionScript{});
    ++served;
  }
}

void ScriptedServer::Answer(int fd, const std::string& request, const ConnectionScript& step) {
  const auto size = static_cast<std::int64_t>(body_.size());
  std::int64_t from = 0;
  const std::string range = RangeOf(request);
  if (range.rfind("bytes=", 0) == 0) from = std::min<std::int64_t>(std::stoll(range.substr(6)), size);
  std::string head = from > 0 ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) + "-" +
                                    std::to_string(size - 1) + "/" + std::to_string(size) + "\r\n"
                              : "HTTP/1.1 200 OK\r\n";
  head += "Content-Length: " + std::to_string(size - from) + "\r\nAccept-Ranges: bytes\r\nConnection: close\r\n\r\n";
  std::string payload = body_.substr(static_cast<size_t>(from));
  using End = ConnectionScript::End;
  if (step.end == End::Reset || step.end == End::Close) {
    const std::int64_t keep = std::clamp<std::int64_t>(step.afterBytes - from, 0, static_cast<std::int64_t>(payload.size()));
    payload.resize(static_cast<size_t>(keep));
  } else if (step.end == End::Extra) {
    payload.append(static_cast<size_t>(step.afterBytes), 'X');
  }
  SendAll(fd, head.data(), head.size()) && SendAll(fd, payload.data(), payload.size());
  if (step.end == End::Reset) {
    const linger abort{1, 0};  // close with RST instead of FIN
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  ::close(fd);
}

SlowHeaderServer::SlowHeaderServer(std::chrono::milliseconds interval) : interval_(interval) {
  listenFd_ = ListenOnLoopback(16, port_, "slow header server");
  thread_ = std::thread([this] { Serve(); });
}

SlowHeaderServer::~SlowHeaderServer() {
  stopping_ = true;
  ::shutdown(listenFd_, SHUT_RDWR);
  thread_.join();
  ::close(listenFd_);
}

std::string SlowHeaderServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow.flv"; }

void SlowHeaderServer::Serve() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    (void)ReadHead(fd);
    const std::string status = "HTTP/1.1 200 OK\r\nContent-Type: video/x-flv\r\n";
    bool open = SendAll(fd, status.data(), status.size());
    for (int line = 0; open && !stopping_; ++line) {
      // Waits on the socket: a client that gives up ends the answer at once.
      pollfd closed{fd, POLLIN, 0};
      if (::poll(&closed, 1, static_cast<int>(interval_.count())) > 0) break;
      const std::string header = "X-Slow-" + std::to_string(line) + ": 1\r\n";
      open = SendAll(fd, header.data(), header.size());
    }
    ::close(fd);
  }
}

BlackHole::BlackHole() {
  listenFd_ = ListenOnLoopback(0, port_, "scripted server");
  // Fill the accept queue; later SYNs are dropped, so a new connect waits for its time-out.
  for (int i = 0; i < 4; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(fd);
  }
  ::usleep(100'000);
}

BlackHole::~BlackHole() {
  for (const int fd : fillers_) ::close(fd);
  ::close(listenFd_);
}

std::string BlackHole::Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/file.flv"; }

}  // namespace lecdl::test
