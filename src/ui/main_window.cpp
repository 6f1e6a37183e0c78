#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>
#include <chrono>

#include "ops/save_directories.h"
#include "ops/usage_counters.h"
#include "app/version.h"
#include "ops/batch_download.h"
#include "ops/list_export.h"
#include "ops/runner.h"
#include "ops/search.h"
#include "ops/series_reader.h"
#include "text/encoding.h"
#include "ui/qt_text.h"
#include "ui/skin.h"

namespace lecdl {

namespace {

// How long a start-up notice stands in the status bar before the status text shows again.
constexpr int kNoticeMs = 60'000;

}  // namespace

MainWindow::MainWindow(DownloadEngine& engine, MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      engine_(engine),
      options_(std::move(options)),
      controls_(BuildMainWindowControls(this, options_.hosts.site)),
      form_(std::make_shared<WindowForm>(controls_.form, std::make_shared<QtDesktop>())),
      worker_(std::make_unique<OperationWorker>()),
      counters_(std::make_unique<OperationWorker>()) {
  setObjectName(QStringLiteral("MainWindow"));
  Connect();
  // Created: the usage total, the remembered directories, the caption, the status text. The two
  // server texts arrive when they arrive; the window does not wait for them.
  const Hosts hosts = options_.hosts;
  RunBeside([hosts](FormPort& form) {
    ShowUsageCount(form, hosts);
    RefreshStatusText(form, hosts);
  });
  if (!options_.settingsPath.empty()) ReadSettings(*form_, options_.settingsPath);
  setWindowTitle(QString::fromUtf8("欢迎使用！ 当前版本:") + QString::fromStdString(VersionText()));
  controls_.clock->start();
  if (!options_.notice.empty()) statusBar()->showMessage(QString::fromStdString(options_.notice), kNoticeMs);
}

MainWindow::~MainWindow() { ShutDown(); }

void MainWindow::SetDesktop(std::shared_ptr<Desktop> desktop) { form_->SetDesktop(std::move(desktop)); }

void MainWindow::Connect() {
  DownloadEngine& engine = engine_;
  const Hosts hosts = options_.hosts;
  const DownloadSettings download = options_.download;
  MainWindowControls& c = controls_;

  // Each operation is started by its button; the control that started it gets the focus back at
  // the end (see Start).
  const auto button = [this](QPushButton* b, std::function<void(FormPort&)> operation) {
    connect(b, &QPushButton::clicked, this, [this, b, operation] { Start(b, operation); });
  };
  const std::function<void(FormPort&)> readSeries = [=](FormPort& f) { ReadSeries(f, hosts); };
  const std::function<void(FormPort&)> search = [=](FormPort& f) { SearchSite(f, hosts); };
  button(c.readSeries, readSeries);
  button(c.downloadChecked, [=, &engine](FormPort& f) { DownloadChecked(f, engine, download); });
  button(c.downloadAll, [=, &engine](FormPort& f) { DownloadAll(f, engine, download); });
  button(c.exportList, [](FormPort& f) { ExportList(f); });
  button(c.exportAddresses, [](FormPort& f) { ExportAddresses(f); });
  button(c.search, search);
  button(c.batchDownload, [=, &engine](FormPort& f) { BatchDownload(f, engine, hosts, download); });
  // Return in the address box reads the series, in the keyword box searches, as a user expects of
  // such a box; the box keeps the focus.
  QLineEdit* address = c.form.texts[TextBox::SeriesAddress];
  QLineEdit* keyword = c.form.texts[TextBox::Keyword];
  connect(address, &QLineEdit::returnPressed, this, [=, this] { Start(address, readSeries); });
  connect(keyword, &QLineEdit::returnPressed, this, [=, this] { Start(keyword, search); });
  // Copying reads one cell and needs nothing of a run, so it is there during one too.
  connect(c.copyAddress, &QAction::triggered, this, [this] { CopyAddress(*form_); });
  connect(c.downloadAgain, &QAction::triggered, this, [=, this, &engine] {
    Start(controls_.episodes, [=, &engine](FormPort& f) { DownloadAgain(f, engine, download); });
  });

  // The pop-up sits 3 pixels right of and below the pointer.
  connect(c.episodes, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    controls_.episodeMenu->popup(controls_.episodes->viewport()->mapToGlobal(at) + QPoint(3, 3));
  });
  // Reading the clicked row's title is instant and touches nothing a run writes.
  connect(c.results, &QTableWidget::cellClicked, this, [this] { ShowResultTitle(*form_); });

  connect(c.feedback, &QPushButton::clicked, this, [this] { form_->OpenAddress(Utf8ToGbk(options_.hosts.feedback)); });
  // The pickers are off while a run goes (see SetOperationsEnabled): a run keeps the folder it
  // started with.
  connect(c.chooseEpisodeDir, &QPushButton::clicked, this,
          [this] { ChooseEpisodeDirectory(*form_, options_.settingsPath); });
  connect(c.chooseSeriesDir, &QPushButton::clicked, this,
          [this] { ChooseSeriesDirectory(*form_, options_.settingsPath); });
  connect(c.clock, &QTimer::timeout, this, [=, this] { RunBeside([=](FormPort& f) { RefreshStatusText(f, hosts); }); });
}

void MainWindow::RunBeside(std::function<void(FormPort&)> job) {
  std::shared_ptr<WindowForm> form = form_;
  counters_->Start([form, job = std::move(job)] { job(*form); });
}

void MainWindow::Start(QWidget* starter, std::function<void(FormPort&)> operation) {
  if (running_) return;
  running_ = true;
  starter_ = starter;
  // A focused button that is disabled hands the focus on along the tab order, where it would land
  // in a text box with all its text selected, and the next key typed would replace the save
  // folder. The list of the starter's area holds it instead while the run goes.
  QTableWidget* list = controls_.results->parentWidget()->isAncestorOf(starter) ? controls_.results : controls_.episodes;
  parkedAt_ = nullptr;
  if (qobject_cast<QPushButton*>(QApplication::focusWidget()) != nullptr && isAncestorOf(QApplication::focusWidget())) {
    list->setFocus(Qt::OtherFocusReason);
    parkedAt_ = list;
  }
  SetOperationsEnabled(false);
  form_->Resume();
  QPointer<MainWindow> window(this);
  std::shared_ptr<WindowForm> form = form_;
  const bool started = worker_->Start([form, window, operation = std::move(operation)] {
    operation(*form);
    // Queued behind the operation's own calls; dropped when the window is gone.
    form->Post([window] {
      if (window) window->EndRun();
    });
  });
  if (!started) {
    EndRun();
    return;
  }
  emit runStarted();
}

void MainWindow::EndRun() {
  if (!running_) return;
  running_ = false;
  SetOperationsEnabled(true);
  // The starter takes the focus back, unless the user has put it somewhere else meanwhile.
  QWidget* focus = QApplication::focusWidget();
  const bool untouched = focus == nullptr || !isAncestorOf(focus) || (parkedAt_ != nullptr && focus == parkedAt_);
  if (starter_ != nullptr && starter_->isEnabled() && untouched) starter_->setFocus(Qt::OtherFocusReason);
  starter_ = nullptr;
  parkedAt_ = nullptr;
  emit runFinished();
}

void MainWindow::SetOperationsEnabled(bool enabled) {
  const MainWindowControls& c = controls_;
  for (QPushButton* button : {c.readSeries, c.downloadChecked, c.downloadAll, c.exportList, c.exportAddresses, c.search,
                              c.batchDownload, c.chooseEpisodeDir, c.chooseSeriesDir}) {
    button->setEnabled(enabled);
  }
  c.downloadAgain->setEnabled(enabled);
}

void MainWindow::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  controls_.clock->stop();
  // From now on the worker's waits end and it is asked nothing more; the engine's task winds up.
  form_->Cancel();
  engine_.Stop();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.closeWaitMs);
  const auto left = [deadline] {
    return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      deadline - std::chrono::steady_clock::now()));
  };
  const auto serve = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); };
  const bool operationEnded = worker_->WaitIdle(left(), serve);
  const bool countersEnded = counters_->WaitIdle(left(), serve);
  leftBehind_ = !operationEnded || !countersEnded;
  if (operationEnded) QCoreApplication::processEvents();  // the run's end, queued behind its last calls
}

void MainWindow::closeEvent(QCloseEvent* event) {
  hide();  // the window goes at once; the wait for what still runs happens behind it
  ShutDown();
  DetachSkin();
  event->accept();
}

}  // namespace lecdl
