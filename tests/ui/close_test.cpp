// Closing the window while an operation hangs on a host that never answers: the window goes at
// once and the process ends within 2 s, whatever is stuck. The program runs as a child process
// (this same binary with --child), so that its real end, exit included, is what is measured.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "download/download_engine.h"
#include "silent_server.h"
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
    form.CourseTitle = "course";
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
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::fromStdString(silent.HostPort()), what,
                 QString::fromStdString(work.Path().string())});
    QVERIFY(child.waitForStarted());

    QByteArray output;
    while (!output.contains("closing")) {
      QVERIFY2(child.waitForReadyRead(60'000), output.constData());
      output += child.readAllStandardOutput();
    }
    QElapsedTimer clock;
    clock.start();
    QVERIFY(child.waitForFinished(30'000));
    const qint64 exitMs = clock.elapsed();
    output += child.readAllStandardOutput();
    qInfo("%s: %s; process ended %lld ms after the close", qPrintable(what), output.simplified().constData(), exitMs);

    QVERIFY2(output.contains("closing running=1"), output.constData());
    QVERIFY2(output.contains("shown-during-wait=0"), output.constData());
    QVERIFY(silent.Accepted() >= 1);  // the run was waiting on the silent host
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const qsizetype at = output.indexOf("closed ");
    QVERIFY2(at >= 0, output.constData());
    const qint64 closeMs = output.mid(at + 7).split('\n').front().toLongLong();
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
