#pragma once

// The one working window: the series area, the episode list, the search area. Each button starts
// its operation on the window's worker thread; while one runs, the controls that would start a
// conflicting one are disabled. Closing the window cancels the run and stops the engine.

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/hosts.h"
#include "engine/download_engine.h"
#include "ops/episode_task.h"
#include "ui/desktop.h"
#include "ui/main_window_layout.h"
#include "ui/operation_worker.h"
#include "ui/window_form.h"

namespace lecdl {

struct MainWindowOptions {
  Hosts hosts;
  DownloadSettings download;
  std::filesystem::path settingsPath;  // the save directories are read from and written to it
  // How long closing waits, in all, for the running operation and a counter request to end.
  // What still runs then is left behind (see LeftOperationBehind), so a hung fetch never keeps
  // the program from ending.
  int closeWaitMs = 1'500;
  // UTF-8; said in the status bar for a minute after the start (a missing Chinese font).
  std::string notice;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `engine` is the program's one download engine; it must outlive the window.
  MainWindow(DownloadEngine& engine, MainWindowOptions options, QWidget* parent = nullptr);
  ~MainWindow() override;

  FormPort& Form() { return *form_; }
  // Replaces the dialogs and the desktop services (tests answer them themselves).
  void SetDesktop(std::shared_ptr<Desktop> desktop);

  bool IsRunning() const { return running_; }
  // True when closing gave up waiting for an operation or a counter request (a fetch that
  // would not end); the program should then end at once without waiting for it.
  bool LeftOperationBehind() const { return leftBehind_; }

 signals:
  void runStarted();
  void runFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Connect();
  // Starts `operation` on the worker unless one runs; `starter` (the button, box or list it was
  // started from) has the focus when it ends.
  void Start(QWidget* starter, std::function<void(FormPort&)> operation);
  void EndRun();
  void SetOperationsEnabled(bool enabled);
  // Once, at close (or destruction without one): cancels the running operation, stops the
  // engine and waits for the operation and the counters until closeWaitMs has passed, serving
  // their calls meanwhile; what still runs then is left behind.
  void ShutDown();
  // Runs `job` on the counters' own thread, so that a slow statistics host neither blocks the
  // window nor an operation; skipped while the previous one still runs.
  void RunBeside(std::function<void(FormPort&)> job);

  DownloadEngine& engine_;
  MainWindowOptions options_;
  MainWindowControls controls_;
  std::shared_ptr<WindowForm> form_;
  std::unique_ptr<OperationWorker> worker_;
  std::unique_ptr<OperationWorker> counters_;
  QPointer<QWidget> starter_;
  QPointer<QWidget> parkedAt_;  // where the focus waits while a run has the buttons
  bool running_ = false;
  bool shutDown_ = false;
  bool leftBehind_ = false;
};

}  // namespace lecdl
