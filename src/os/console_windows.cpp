#include "os/console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "text/encoding.h"

namespace lecdl {

namespace {

constexpr int kUnknownColumns = 80;

HANDLE Handle(StandardStream stream) {
  return GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

void (*interruptHandler)() = nullptr;

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  interruptHandler();
  return TRUE;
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

void OnInterrupt(void (*handler)()) {
  interruptHandler = handler;
  SetConsoleCtrlHandler(OnControl, TRUE);
}

void WriteErrorsNow(const char* bytes, unsigned size) {
  DWORD written = 0;
  WriteFile(Handle(StandardStream::Errors), bytes, size, &written, nullptr);
}

void ExitNow(int status) { ExitProcess(static_cast<UINT>(status)); }

std::optional<std::string> InstalledLocaleCodeset() { return std::string("UTF-8"); }

void UseUtf8Console() {
  SetConsoleOutputCP(CP_UTF8);
  // The bytes go out as written: text mode would turn each line end into CR LF, and output sent
  // to a file or a pipe would differ from the same command's elsewhere. The console itself takes
  // a bare LF as a new line.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Lets the console read the live line's escape sequences (erase to the end of the line).
  for (const StandardStream stream : {StandardStream::Output, StandardStream::Errors}) {
    DWORD mode = 0;
    if (GetConsoleMode(Handle(stream), &mode)) SetConsoleMode(Handle(stream), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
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
