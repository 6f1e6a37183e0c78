#include "os/console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "text/encoding.h"

namespace lecdl {

namespace {

constexpr int kUnknownColumns = 80;
// Windows ends a process this long after a close, log-off or shut-down reached it (5 s for a
// closed console): the run gets the time up to that, less a margin for its last writes.
constexpr DWORD kCloseWaitMs = 4000;

HANDLE Handle(StandardStream stream) {
  return GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

void (*interruptHandler)() = nullptr;
void (*closeHandler)() = nullptr;
// Set by RunEnded; a close waits for it.
HANDLE runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);

// What UseUtf8Console changed, to be given back.
struct SavedConsole {
  UINT codePage = 0;  // 0: not changed
  DWORD modes[2] = {};
  bool modeSet[2] = {};
};
SavedConsole saved;
std::atomic<bool> restored{false};

void RestoreConsole() {
  if (restored.exchange(true)) return;
  if (saved.codePage != 0) SetConsoleOutputCP(saved.codePage);
  for (const StandardStream stream : {StandardStream::Output, StandardStream::Errors}) {
    const int i = static_cast<int>(stream);
    if (saved.modeSet[i]) SetConsoleMode(Handle(stream), saved.modes[i]);
  }
}

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (interruptHandler == nullptr) return FALSE;
      interruptHandler();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (closeHandler == nullptr) return FALSE;
      // The run cancels as on a first Ctrl-C (last checkpoint, summary): the process ends when this
      // handler returns, so it returns once the run has ended, or when the time is nearly up.
      closeHandler();
      if (runEnded != nullptr) WaitForSingleObject(runEnded, kCloseWaitMs);
      RestoreConsole();
      return TRUE;
    default:
      return FALSE;
  }
}

void WatchControls() {
  static const bool watching = SetConsoleCtrlHandler(OnControl, TRUE) != 0;
  (void)watching;
}

}  // namespace

bool IsTerminal(StandardStream stream) {
  DWORD mode = 0;
  return GetConsoleMode(Handle(stream), &mode) != 0;
}

// The console answers at once, so there is nothing to cache.
int TerminalColumns(StandardStream stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(Handle(stream), &info)) return kUnknownColumns;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? columns : kUnknownColumns;
}

bool TerminalReadsEscapes(StandardStream stream) {
  DWORD mode = 0;
  if (!GetConsoleMode(Handle(stream), &mode)) return true;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void OnInterrupt(void (*handler)()) {
  interruptHandler = handler;
  WatchControls();
}

void OnClose(void (*handler)()) {
  closeHandler = handler;
  WatchControls();
}

void RunEnded() {
  if (runEnded != nullptr) SetEvent(runEnded);
}

void WriteErrorsNow(const char* bytes, unsigned size) {
  DWORD written = 0;
  WriteFile(Handle(StandardStream::Errors), bytes, size, &written, nullptr);
}

// ExitProcess would run every DLL's detach under the loader lock, which a thread stopped in the
// middle of a load (or holding a lock a detach needs) keeps for ever: a second Ctrl-C that hangs.
// TerminateProcess ends every thread where it stands.
void ExitNow(int status) {
  RestoreConsole();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  for (;;) Sleep(INFINITE);  // not reached: the call above does not return for the own process
}

std::optional<std::string> InstalledLocaleCodeset() { return std::string("UTF-8"); }

void UseUtf8Console() {
  // Only where something is shown: a pipe or a file has no code page, and a console's is the
  // shell's, given back at exit.
  if (IsTerminal(StandardStream::Output) || IsTerminal(StandardStream::Errors)) {
    const UINT codePage = GetConsoleOutputCP();
    if (codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) saved.codePage = codePage;
  }
  // The bytes go out as written: text mode would turn each line end into CR LF, and output sent
  // to a file or a pipe would differ from the same command's elsewhere. The console itself takes
  // a bare LF as a new line.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Lets the console read the live line's escape sequences (erase to the end of the line, cursor
  // up). A console without that mode refuses it, and the live line is erased with spaces there.
  for (const StandardStream stream : {StandardStream::Output, StandardStream::Errors}) {
    const int i = static_cast<int>(stream);
    DWORD mode = 0;
    if (!GetConsoleMode(Handle(stream), &mode) || (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) continue;
    if (SetConsoleMode(Handle(stream), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
      saved.modes[i] = mode;
      saved.modeSet[i] = true;
    }
  }
  std::atexit(RestoreConsole);
}

bool UseParentConsole() {
  // Handles the parent gave (a pipe, a file) stay: output sent there is what the user asked for.
  const auto given = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
  };
  const bool output = given(STD_OUTPUT_HANDLE);
  const bool errors = given(STD_ERROR_HANDLE);
  if (output && errors) return true;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return output;
  if (!output && std::freopen("CONOUT$", "w", stdout) != nullptr) {
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
  }
  if (!errors && std::freopen("CONOUT$", "w", stderr) != nullptr) {
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
  }
  return true;
}

std::vector<std::string> Utf8Arguments(int argc, const char* const* argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    const std::wstring_view argument(wide[i]);
    arguments.push_back(WideToCodePage(
        std::u16string_view(reinterpret_cast<const char16_t*>(argument.data()), argument.size()), CodePageUtf8));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace lecdl
