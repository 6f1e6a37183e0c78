#pragma once

// The window sequence of a start: the splash fades in, the skin files are written and the skin
// applied, the version check runs (its window may come up over the splash), then the main window
// opens before the splash goes. And the clean-up at the end.

#include <filesystem>
#include <memory>

#include "engine/download_engine.h"
#include "ui/desktop.h"
#include "ui/main_window.h"

namespace lecdl {

struct StartUpOptions {
  MainWindowOptions window;
  std::filesystem::path workDir;       // where the skin files go: the working directory
  std::shared_ptr<Desktop> desktop;    // dialogs and the browser; the real ones when empty
  int splashFadeStepMs = 10;
};

// Runs the sequence. Returns the main window, shown, or none when start-up ends (an update chosen
// or one that may not be skipped). `engine` must outlive the window.
std::unique_ptr<MainWindow> StartWindows(DownloadEngine& engine, const StartUpOptions& options);

// The program's life over the windows: StartWindows, the message loop until the last window is
// gone, ExitCleanup. Returns the exit code (0).
int RunWindows(std::unique_ptr<DownloadEngine> engine, const StartUpOptions& options);

// How long the end of the program waits for a transfer to wind up after its stop.
inline constexpr int kExitEngineWaitMs = 300;

// The end of the program: stops a transfer still running and destroys the engine. `leftBehind`
// is the main window's LeftOperationBehind(): an operation stuck in a fetch still holds the
// engine, so the program then ends at once, without destructors; so it does when the transfer
// has not wound up within kExitEngineWaitMs. With the window's bounded close this ends the
// process within 2 s of the close, whatever hangs.
void ExitCleanup(std::unique_ptr<DownloadEngine> engine, bool leftBehind);

}  // namespace lecdl
