#include "pty_run.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace lecdl::test {

PtyRun RunOnTerminal(const std::vector<std::string>& argv, int columns,
                     const std::function<std::string(const std::string&)>& typed, std::chrono::seconds timeout) {
  PtyRun run;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return run;
  if (child == 0) {
    // No echo: what is typed (a Ctrl-C shows as "^C") is the terminal's, not the program's.
    termios modes{};
    ::tcgetattr(STDIN_FILENO, &modes);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOCTL);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      ::close(master);
      return run;
    }
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO: every copy of the terminal's other side is closed
    run.output.append(buffer, static_cast<size_t>(n));
    if (const std::string keys = typed(run.output); !keys.empty()) {
      if (::write(master, keys.data(), keys.size()) < 0) break;
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace lecdl::test
