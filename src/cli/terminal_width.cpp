#include "cli/terminal_width.h"

#include <sys/ioctl.h>

#include <atomic>
#include <csignal>

namespace lecdl {

namespace {

constexpr int kUnknownColumns = 80;

std::atomic<bool> resized{true};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnResize(int) { resized.store(true); }

void WatchResizes() {
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a resize must not break a read or write under way
  sigaction(SIGWINCH, &action, nullptr);
}

}  // namespace

int TerminalColumns(int fd) {
  static const bool watching = (WatchResizes(), true);
  (void)watching;
  static int columns = kUnknownColumns;
  if (resized.exchange(false)) {
    struct winsize size {};
    columns = ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : kUnknownColumns;
  }
  return columns;
}

}  // namespace lecdl
