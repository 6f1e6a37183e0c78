// lecdl-test-host: small loopback hosts for the end-to-end scripts, each a process of its own.
//
//   lecdl-test-host proxy        a forward HTTP proxy; prints every request line it relays
//   lecdl-test-host silent       takes connections and never answers a byte
//   lecdl-test-host bytes N      answers every GET with N bytes (a HEAD with the headers only)
//   lecdl-test-host slow-headers answers with a status line, then one header line a second, never
//                                ending the header block
//   lecdl-test-host not-http     answers with a line that is no HTTP status line, then closes
//
// Each prints "listening on 127.0.0.1:PORT" first (a free port), then runs until killed.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <stdexcept>
#include <thread>

#include "support/loopback_socket.h"

namespace {

std::mutex printMutex;

void Say(const std::string& line) {
  std::lock_guard lock(printMutex);
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

int Listen() {
  try {
    int port = 0;
    const int fd = lecdl::test::ListenOnLoopback(64, port, "lecdl-test-host");
    Say("listening on 127.0.0.1:" + std::to_string(port));
    return fd;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::exit(1);
  }
}

using lecdl::test::SendAll;

// The request's header block (through the blank line) and whatever body bytes came with it.
std::optional<std::string> ReadHead(int fd, std::string& extra) {
  std::string data;
  char buffer[8192];
  for (;;) {
    const size_t end = data.find("\r\n\r\n");
    if (end != std::string::npos) {
      extra = data.substr(end + 4);
      return data.substr(0, end + 4);
    }
    if (data.size() > 65536) return std::nullopt;
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return std::nullopt;
    data.append(buffer, static_cast<size_t>(got));
  }
}

int Connect(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool ok = fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) == 0;
  ::freeaddrinfo(found);
  if (!ok && fd >= 0) ::close(fd);
  return ok ? fd : -1;
}

// Copies bytes both ways until either side closes.
void Relay(int a, int b) {
  char buffer[65536];
  for (;;) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    if (::poll(fds, 2, -1) <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      const ssize_t got = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
      if (got <= 0 || !SendAll(fds[1 - i].fd, buffer, static_cast<size_t>(got))) return;
    }
  }
}

// One request per connection: "GET http://host:port/path HTTP/1.1" goes on as "GET /path" to
// host:port with "Connection: close", so every request the client makes arrives here anew.
void ProxyOne(int client) {
  std::string body;
  const std::optional<std::string> head = ReadHead(client, body);
  if (!head) return;
  const size_t lineEnd = head->find("\r\n");
  const std::string line = head->substr(0, lineEnd);
  Say(line);
  const size_t space = line.find(' ');
  const size_t lastSpace = line.rfind(' ');
  const bool formed = space != std::string::npos && lastSpace != space;
  const std::string target = formed ? line.substr(space + 1, lastSpace - space - 1) : std::string();
  if (!target.starts_with("http://")) {
    const char* refused = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    SendAll(client, refused, std::strlen(refused));
    return;
  }
  const std::string rest = target.substr(7);
  const size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  const std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
  const size_t colon = authority.rfind(':');
  const int upstream = Connect(authority.substr(0, colon), colon == std::string::npos ? "80" : authority.substr(colon + 1));
  if (upstream < 0) {
    const char* down = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    SendAll(client, down, std::strlen(down));
    return;
  }
  std::string request = line.substr(0, space) + " " + path + line.substr(lastSpace) + "\r\n";
  size_t at = lineEnd + 2;
  while (at < head->size()) {
    const size_t end = head->find("\r\n", at);
    const std::string header = head->substr(at, end - at);
    at = end + 2;
    if (header.empty()) break;
    const std::string name = header.substr(0, header.find(':'));
    if (strcasecmp(name.c_str(), "Connection") == 0 || strcasecmp(name.c_str(), "Proxy-Connection") == 0) continue;
    request += header + "\r\n";
  }
  request += "Connection: close\r\n\r\n" + body;
  if (SendAll(upstream, request.data(), request.size())) Relay(client, upstream);
  ::close(upstream);
}

void ServeBytes(int client, long long size) {
  std::string body;
  const std::optional<std::string> head = ReadHead(client, body);
  if (!head) return;
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             std::to_string(size) + "\r\nConnection: close\r\n\r\n";
  if (!SendAll(client, answer.data(), answer.size()) || head->starts_with("HEAD ")) return;
  std::string block(65536, 'x');
  for (long long left = size; left > 0;) {
    const size_t part = static_cast<size_t>(std::min<long long>(left, static_cast<long long>(block.size())));
    if (!SendAll(client, block.data(), part)) return;
    left -= static_cast<long long>(part);
  }
}

void ServeSlowHeaders(int client) {
  std::string body;
  if (!ReadHead(client, body)) return;
  const std::string status = "HTTP/1.1 200 OK\r\nContent-Type: video/x-flv\r\n";
  if (!SendAll(client, status.data(), status.size())) return;
  for (int line = 0;; ++line) {
    pollfd closed{client, POLLIN, 0};
    if (::poll(&closed, 1, 1000) > 0) return;  // the client gave up
    const std::string header = "X-Slow-" + std::to_string(line) + ": 1\r\n";
    if (!SendAll(client, header.data(), header.size())) return;
  }
}

void ServeNotHttp(int client) {
  std::string body;
  if (!ReadHead(client, body)) return;
  const char* answer = "SSH-2.0-OpenSSH_9.2\r\n";
  SendAll(client, answer, std::strlen(answer));
}

template <typename Serve>
[[noreturn]] void AcceptForever(int listener, Serve serve) {
  for (;;) {
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::thread([client, serve] {
      serve(client);
      ::close(client);
    }).detach();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "proxy") AcceptForever(Listen(), ProxyOne);
  if (mode == "bytes" && argc > 2) {
    const long long size = std::atoll(argv[2]);
    AcceptForever(Listen(), [size](int client) { ServeBytes(client, size); });
  }
  if (mode == "slow-headers") AcceptForever(Listen(), ServeSlowHeaders);
  if (mode == "not-http") AcceptForever(Listen(), ServeNotHttp);
  if (mode == "silent") {
    // Connections complete in the listen queue and are never read or answered.
    Listen();
    for (;;) ::pause();
  }
  std::fputs("usage: lecdl-test-host proxy | silent | bytes N | slow-headers | not-http\n", stderr);
  return 2;
}
