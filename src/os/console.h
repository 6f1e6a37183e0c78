#pragma once

// The terminal the command line runs in: whether a stream is one, its width, the interrupt keys,
// UTF-8 in and out. POSIX systems: isatty, TIOCGWINSZ with SIGWINCH, SIGINT and SIGTERM.
// Windows: the console API, and Ctrl-C, Ctrl-Break and closing the console through
// SetConsoleCtrlHandler.

#include <optional>
#include <string>
#include <vector>

namespace lecdl {

enum class StandardStream { Output, Errors };

bool IsTerminal(StandardStream stream);

// Columns of the terminal on `stream`; 80 when it does not say. Cheap enough for every redraw:
// the width is read again only after the terminal said it changed, where it can say so.
int TerminalColumns(StandardStream stream);

// Calls `handler` on each interrupt (Ctrl-C, and a termination request): from a signal handler
// on POSIX systems, from a thread of the system's on Windows. The handler may only do what a
// signal handler may (an atomic store, WriteErrorsNow, ExitNow).
void OnInterrupt(void (*handler)());

// Writes bytes to standard errors straight away, safe within an interrupt handler.
void WriteErrorsNow(const char* bytes, unsigned size);

// Ends the process at once with `status`, skipping every clean-up.
[[noreturn]] void ExitNow(int status);

// Makes the terminal take UTF-8 output (the Windows console's code page; POSIX terminals already
// do), with line ends written as they are (no CR added on Windows).
void UseUtf8Console();

// The code set of the text the terminal shows ("UTF-8", "GBK", "GB2312", ...): on POSIX systems
// that of the character-type locale the environment names (LC_ALL, LC_CTYPE, LANG), nullopt when
// that locale is not installed; "UTF-8" on Windows, whose console UseUtf8Console sets to it.
std::optional<std::string> InstalledLocaleCodeset();

// The program's arguments in UTF-8: on POSIX systems `argv` as given (bytes); on Windows the
// command line read in UTF-16, since argv there is in the ANSI code page and loses names.
std::vector<std::string> Utf8Arguments(int argc, const char* const* argv);

}  // namespace lecdl
