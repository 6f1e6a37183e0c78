// Closing the window while an operation hangs on a host that never answers: the window goes at
// once and the process ends within 2 s, whatever is stuck. The program runs as a child process
// (this same binary with --child), so that its real end, exit included, is what is measured.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/download_engine.h"
#include "support/silent_server.h"
#include "support/temp_dir.h"
#include "test_desktop.h"
#include "ui/main_window.h"
#include "ui/start_up.h"

using namespace lecdl;

namespace {

// The promise, and the slack a loaded machine (or a sanitizer build) gets on top of it.
constexpr qint64 kExitBoundMs = 2000;
constexpr qint64 kSlackMs = 500;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

MainWindow* OpenMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<MainWindow*>(widget); window != nullptr && window->isVisible()) return window;
  }
  return nullptr;
}

// Starts `what` ("read" or "download") against the silent host, then closes the window once the
// run hangs. Prints "closing" right before the close and "closed <ms>" after it.
void StartAndClose(MainWindow& window, const std::string& host, const std::string& what, const std::string& save) {
  auto* box = window.findChild<QLineEdit*>(U("编辑框3"));
  box->setText(QString::fromStdString("http://" + host + "/serie_400050557.shtml"));
  const char* button = "按钮7";
  if (what == "download") {
    FormPort& form = window.Form();
    const int row = form.AppendRow(ListControl::Episodes);
    form.SetCell(ListControl::Episodes, row, 0, "hang");
    form.SetCell(ListControl::Episodes, row, 1, "http://" + host + "/v/400050557_1.flv");
    form.SetCourseTitle("course");
    window.findChild<QLineEdit*>(U("编辑框1"))->setText(QString::fromStdString(save));
    button = "按钮3";
  }
  window.findChild<QPushButton*>(U(button))->click();
  // Long enough for the run to be inside its fetch.
  QTimer::singleShot(500, &window, [&window] {
    std::printf("closing running=%d\n", window.IsRunning() ? 1 : 0);
    std::fflush(stdout);
    // Fires while the close waits for the hung run: the window must be gone by then.
    QTimer::singleShot(100, [&window] {
      std::printf("shown-during-wait=%d\n", window.isVisible() ? 1 : 0);
      std::fflush(stdout);
    });
    QElapsedTimer clock;
    clock.start();
    window.close();
    std::printf("closed %lld\n", static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
  });
}

// The offscreen platform reports at every fade step that it keeps opacity without drawing it.
void QuietAboutTheOffscreenPlatform(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (message.contains(QLatin1String("does not support"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(message));
}

int RunChild(int argc, char** argv) {
  const std::string host = argv[2], what = argv[3], work = argv[4];
  qInstallMessageHandler(QuietAboutTheOffscreenPlatform);
  QApplication app(argc, argv);
  StartUpOptions options;
  // Every host of the window is the silent one, but the update source refuses at once.
  options.window.hosts.site = options.window.hosts.video = options.window.hosts.stats = options.window.hosts.status =
      host;
  options.window.hosts.update = "127.0.0.1:1";
  options.window.settingsPath = std::filesystem::path(work) / "ini.ini";
  options.workDir = work;
  options.desktop = std::make_shared<test::TestDesktop>();
  options.splashFadeStepMs = 1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (MainWindow* window = OpenMainWindow()) {
      watch.stop();
      StartAndClose(*window, host, what, work);
    }
  });
  watch.start(10);
  return RunWindows(std::make_unique<DownloadEngine>(), options);
}

// This binary run again as the program, its standard output on a pipe. Started with
// posix_spawn: a fork of this many-threaded process is what thread checkers refuse.
struct Child {
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out = fds[0];
  }
  ~Child() {
    if (pid > 0 && !ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }

  // Reads into `text` until it holds `marker` (true), the pipe ends or `timeoutMs` passes.
  bool ReadUntil(const std::string& marker, std::string& text, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      if (!marker.empty() && text.find(marker) != std::string::npos) return true;
      pollfd watched{out, POLLIN, 0};
      const int left = static_cast<int>(std::max<qint64>(0, timeoutMs - clock.elapsed()));
      if (::poll(&watched, 1, left) <= 0) return false;
      char buffer[1024];
      const ssize_t n = ::read(out, buffer, sizeof buffer);
      if (n <= 0) return false;
      text.append(buffer, static_cast<size_t>(n));
    }
  }

  // The wait status once the child ended, at most `timeoutMs` from now.
  std::optional<int> Wait(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (clock.elapsed() < timeoutMs) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        return status;
      }
      QThread::msleep(2);
    }
    return std::nullopt;
  }

  pid_t pid = -1;
  int out = -1;
  bool ended = false;
};

}  // namespace

class CloseTest : public QObject {
  Q_OBJECT

 private slots:
  void closingMidHangEndsTheProcess_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("reading a series") << QStringLiteral("read");
    QTest::newRow("downloading an episode") << QStringLiteral("download");
  }

  void closingMidHangEndsTheProcess() {
    QFETCH(QString, what);
    test::SilentServer silent;
    test::TempDir work;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    Child child({self, "--child", silent.HostPort(), what.toStdString(), work.Path().string()});
    QVERIFY(child.pid > 0);

    std::string output;
    QVERIFY2(child.ReadUntil("closing", output, 60'000), output.c_str());
    QElapsedTimer clock;
    clock.start();
    const std::optional<int> status = child.Wait(30'000);
    const qint64 exitMs = clock.elapsed();
    child.ReadUntil("", output, 0);
    qInfo("%s: %s; process ended %lld ms after the close", qPrintable(what), QString::fromStdString(output).simplified().toUtf8().constData(), exitMs);

    QVERIFY2(status.has_value(), "the program did not end");
    QVERIFY2(output.find("closing running=1") != std::string::npos, output.c_str());
    QVERIFY2(output.find("shown-during-wait=0") != std::string::npos, output.c_str());
    QVERIFY(silent.Accepted() >= 1);  // the run was waiting on the silent host
    QVERIFY(WIFEXITED(*status));
    QCOMPARE(WEXITSTATUS(*status), 0);
    const size_t at = output.find("closed ");
    QVERIFY2(at != std::string::npos, output.c_str());
    const qint64 closeMs = std::stoll(output.substr(at + 7));
    QVERIFY2(closeMs < kExitBoundMs, qPrintable(QString::number(closeMs)));
    QVERIFY2(exitMs < kExitBoundMs + kSlackMs, qPrintable(QString::number(exitMs)));
  }
};

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return RunChild(argc, argv);
  QApplication app(argc, argv);
  CloseTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "close_test.moc"
