#include "os/console.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

int Fd(StandardStream stream) { return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO; }

void (*interruptHandler)() = nullptr;

void OnSignal(int) { interruptHandler(); }

}  // namespace

bool IsTerminal(StandardStream stream) { return isatty(Fd(stream)) == 1; }

bool TerminalReadsEscapes(StandardStream) { return true; }

int TerminalColumns(StandardStream stream) {
  static const bool watching = (WatchResizes(), true);
  (void)watching;
  static int columns = kUnknownColumns;
  if (resized.exchange(false)) {
    struct winsize size {};
    columns = ::ioctl(Fd(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : kUnknownColumns;
  }
  return columns;
}

void OnInterrupt(void (*handler)()) {
  interruptHandler = handler;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Here a closed terminal and the end of a session are signals: SIGTERM is an interrupt
// (OnInterrupt), SIGHUP ends the process as it always has.
void OnClose(void (*)()) {}

void RunEnded() {}

void WriteErrorsNow(const char* bytes, unsigned size) { (void)!::write(STDERR_FILENO, bytes, size); }

void ExitNow(int status) { ::_exit(status); }

void UseUtf8Console() {}

bool UseParentConsole() { return true; }

std::optional<std::string> InstalledLocaleCodeset() {
  // A locale object of its own: the process's locale stays as it is.
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return std::nullopt;
  std::string codeset = ::nl_langinfo_l(CODESET, locale);
  ::freelocale(locale);
  return codeset;
}

std::vector<std::string> Utf8Arguments(int argc, const char* const* argv) { return {argv, argv + argc}; }

}  // namespace lecdl
