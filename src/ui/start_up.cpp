#include "ui/start_up.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <cstdlib>

#include "app/skin_files.h"
#include "ui/fade.h"
#include "ui/skin.h"
#include "ui/splash_window.h"
#include "ui/version_check.h"

namespace lecdl {

std::unique_ptr<MainWindow> StartWindows(DownloadEngine& engine, const StartUpOptions& options) {
  const std::shared_ptr<Desktop> desktop = options.desktop ? options.desktop : std::make_shared<QtDesktop>();
  auto splash = std::make_unique<SplashWindow>();
  PrepareSkinFiles(options.workDir, true);
  FadeIn(*splash, options.splashFadeStepMs);
  QCoreApplication::processEvents();
  PrepareSkinFiles(options.workDir, false);
  AttachSkin(options.workDir);
  if (!VersionCheck(options.window.hosts, desktop, options.workDir)) return nullptr;

  // The main window is shown before the splash goes, so the program never has no window.
  auto window = std::make_unique<MainWindow>(engine, options.window);
  window->SetDesktop(desktop);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window->move(screen->availableGeometry().center() - window->rect().center());
  }
  window->show();
  splash.reset();
  return window;
}

int RunWindows(std::unique_ptr<DownloadEngine> engine, const StartUpOptions& options) {
  bool leftBehind = false;
  if (std::unique_ptr<MainWindow> window = StartWindows(*engine, options)) {
    QCoreApplication::exec();
    leftBehind = window->LeftOperationBehind();
  }
  ExitCleanup(std::move(engine), leftBehind);
  return 0;
}

void ExitCleanup(std::unique_ptr<DownloadEngine> engine, bool leftBehind) {
  if (!engine) return;
  engine->Stop();
  // A task that does not wind up in this time is not waited for: its control file keeps the
  // target marked incomplete, and the next run resumes it.
  if (leftBehind || !engine->WaitUntilIdle(std::chrono::milliseconds(kExitEngineWaitMs))) std::_Exit(0);
  engine.reset();
}

}  // namespace lecdl
