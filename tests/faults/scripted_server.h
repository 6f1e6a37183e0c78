#pragma once

// An HTTP file server on raw sockets whose connections follow a script: the first ones may end
// with a reset (RST) or a close (FIN) once the body reaches a given offset of the file, or send
// more bytes than their Content-Length; every later connection serves the file properly, honouring "Range:
// bytes=a-". One connection at a time, each closed after its answer.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lecdl::test {

struct ConnectionScript {
  enum class End { Normal, Reset, Close, Extra } end = End::Normal;
  std::int64_t afterBytes = 0;  // Reset, Close: the file offset where the body stops; Extra: bytes added
};

class ScriptedServer {
 public:
  ScriptedServer(std::string body, std::vector<ConnectionScript> script);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::string Url() const;
  // The Range header of each request, "" when none.
  std::vector<std::string> Ranges() const;

 private:
  void Serve();
  void Answer(int fd, const std::string& request, const ConnectionScript& step);

  const std::string body_;
  const std::vector<ConnectionScript> script_;
  int listenFd_ = -1;
  int port_ = -1;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> ranges_;
  std::thread thread_;
};

// A server that answers every request with a status line and then one header line every
// `interval`, never ending the header block, until the client gives up or the server stops.
class SlowHeaderServer {
 public:
  explicit SlowHeaderServer(std::chrono::milliseconds interval);
  ~SlowHeaderServer();
  SlowHeaderServer(const SlowHeaderServer&) = delete;
  SlowHeaderServer& operator=(const SlowHeaderServer&) = delete;
  std::string Url() const;

 private:
  void Serve();

  const std::chrono::milliseconds interval_;
  int listenFd_ = -1;
  int port_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// A listening socket whose queue is full, so that a new connection is never accepted and its
// connect waits until the client gives up.
class BlackHole {
 public:
  BlackHole();
  ~BlackHole();
  BlackHole(const BlackHole&) = delete;
  BlackHole& operator=(const BlackHole&) = delete;
  std::string Url() const;

 private:
  int listenFd_ = -1;
  int port_ = -1;
  std::vector<int> fillers_;
};

}  // namespace lecdl::test
