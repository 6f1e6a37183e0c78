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

// Whether the live line on `stream` is erased with escape sequences (erase to the end of the
// line, cursor up): POSIX terminals and Windows consoles that read them (virtual-terminal
// processing, which UseUtf8Console turns on where it can), and anything that is no terminal, which
// gets the same bytes everywhere. False for a console without that mode: there a line is erased
// by writing spaces over it.
bool TerminalReadsEscapes(StandardStream stream);

// Calls `handler` on each interrupt (Ctrl-C, and a termination request): from a signal handler
// on POSIX systems, from a thread of the system's on Windows. The handler may only do what a
// signal handler may (an atomic store, WriteErrorsNow, ExitNow).
void OnInterrupt(void (*handler)());

// Windows: calls `handler` (from a thread of the system's) when the console window is closed or
// the user logs off or the system shuts down, then gives the run a few seconds, as much as Windows
// allows, to end and call RunEnded; the process ends after that. Elsewhere nothing: those ends
// arrive as a termination request (OnInterrupt) or a hang-up.
void OnClose(void (*handler)());

// Tells a close that waits (OnClose) that the run has ended and written its last output.
void RunEnded();

// Writes bytes to standard errors straight away, safe within an interrupt handler.
void WriteErrorsNow(const char* bytes, unsigned size);

// Ends the process at once with `status`, skipping every clean-up (but for the console's code
// page, which UseUtf8Console changed).
[[noreturn]] void ExitNow(int status);

// Makes the terminal take UTF-8 output (the Windows console's code page; POSIX terminals already
// do), with line ends written as they are (no CR added on Windows). The console's code page and
// modes are given back at exit: the console is the shell's, and outlives the program.
void UseUtf8Console();

// For a window program (Windows' GUI subsystem) started from a console, which it does not get by
// itself: standard output and errors go to the console of the program that started it, unless
// they go somewhere already (a file, a pipe). True when they go somewhere now. Elsewhere it
// changes nothing: true.
bool UseParentConsole();

// The code set of the text the terminal shows ("UTF-8", "GBK", "GB2312", ...): on POSIX systems
// that of the character-type locale the environment names (LC_ALL, LC_CTYPE, LANG), nullopt when
// that locale is not installed; "UTF-8" on Windows, whose console UseUtf8Console sets to it.
std::optional<std::string> InstalledLocaleCodeset();

// The program's arguments in UTF-8: on POSIX systems `argv` as given (bytes); on Windows the
// command line read in UTF-16, since argv there is in the ANSI code page and loses names.
std::vector<std::string> Utf8Arguments(int argc, const char* const* argv);

}  // namespace lecdl
