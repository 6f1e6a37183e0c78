// The start of the program: the splash fade, the skin, the version check and its window against
// the demo site's update source, and the main window that opens when start-up goes on.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/skin_files.h"
#include "engine/download_engine.h"
#include "support/silent_server.h"
#include "site_server.h"
#include "support/temp_dir.h"
#include "test_desktop.h"
#include "ui/fade.h"
#include "ui/pictures.h"
#include "ui/skin.h"
#include "ui/start_up.h"
#include "ui/update_window.h"

using namespace lecdl;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The offscreen platform keeps the opacity without drawing it, and says so at every fade step.
QtMessageHandler qtHandler = nullptr;
void QuietAboutOpacity(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("support setting window opacity"))) return;
  qtHandler(type, context, message);
}

QWidget* TopLevel(const char* objectName) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String(objectName) && widget->isVisible()) return widget;
  }
  return nullptr;
}

}  // namespace

class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qtHandler = qInstallMessageHandler(QuietAboutOpacity); }

  void cleanup() {
    DetachSkin();
    window_.reset();
    engine_.reset();
    server_.reset();
    desktop_.reset();
  }

  void splashFadeEndsAt253() {
    QWidget window;
    std::vector<int> seen;
    QElapsedTimer clock;
    clock.start();
    FadeIn(window, 10, [&](int alpha) { seen.push_back(alpha); });
    QVERIFY(clock.elapsed() >= 850);
    QCOMPARE(seen.size(), size_t{85});
    QCOMPARE(seen.front(), 1);
    QCOMPARE(seen[1], 4);
    QCOMPARE(seen.back(), 253);
    QVERIFY(window.isVisible());
    QCOMPARE(qRound(window.windowOpacity() * 255), 253);

    seen.clear();
    FadeOut(window, 0, [&](int alpha) { seen.push_back(alpha); });
    QCOMPARE(seen.size(), size_t{85});
    QCOMPARE(seen.front(), 254);
    QCOMPARE(seen.back(), 2);
    QVERIFY(window.isVisible());  // the caller closes it
  }

  void skinAppliesOursAndKeepsNamedColours() {
    test::TempDir dir;
    PrepareSkinFiles(dir.Path(), true);
    QVERIFY(AttachSkin(dir.Path()));
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(SkinStyleSheet().data(), SkinStyleSheet().size()));
    QLabel usage;
    usage.setObjectName(U("标签5"));
    usage.ensurePolished();
    QCOMPARE(usage.palette().color(QPalette::WindowText), QColor(128, 0, 128));
    DetachSkin();
    QVERIFY(qApp->styleSheet().isEmpty());

    // A library that is not ours applies nothing.
    test::WriteAll(dir.Path() / "SkinH_EL.dll", "MZ something else");
    QVERIFY(!AttachSkin(dir.Path()));
    QVERIFY(qApp->styleSheet().isEmpty());
  }

  void sameVersionOpensMainWindowWithoutNotice() {
    Serve("190", false);
    bool noticeSeen = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] { noticeSeen = noticeSeen || TopLevel("UpdateWindow") != nullptr; });
    watch.start(5);
    QVERIFY(Start());
    QVERIFY(!noticeSeen);
    QVERIFY(window_->isVisible());
    QVERIFY(TopLevel("SplashWindow") == nullptr);
    // The skin files went to the working directory and the skin is on.
    QVERIFY(std::filesystem::exists(work_.Path() / "SkinH_EL.dll"));
    QCOMPARE(test::ReadAll(work_.Path() / "Skin" / "1.she"), SkinStyleSheet());
    QVERIFY(!qApp->styleSheet().isEmpty());
  }

  void unreachableUpdateSourceIsNoUpdate() {
    Serve("190", false);
    hosts_.update = "127.0.0.1:1";
    QVERIFY(Start());
    QVERIFY(window_->isVisible());
  }

  void silentUpdateSourceHoldsTheSplashAtMostFiveSeconds() {
    // The source takes the connection and never answers: the check gives up at its bound, the
    // request itself ends (the source sees it closed), and no update window comes.
    Serve("191", false);
    test::SilentServer silent;
    hosts_.update = silent.HostPort();
    bool noticeSeen = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] { noticeSeen = noticeSeen || TopLevel("UpdateWindow") != nullptr; });
    watch.start(5);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(Start());
    const qint64 elapsed = clock.elapsed();
    qInfo("start-up with a silent update source: %lld ms", elapsed);
    QVERIFY2(elapsed < 8000, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed >= 4000, "the check waits for its bound, not less");
    QVERIFY(window_->isVisible());
    QVERIFY(TopLevel("SplashWindow") == nullptr);
    QVERIFY(!noticeSeen);
    QVERIFY(silent.Accepted() >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(silent.ClosedByClient(), silent.Accepted(), 1000);
  }

  void optionalUpdateSkipGoesOn() {
    Serve("191", false);
    WhenNoticeReady([this](QWidget* notice) {
      QCOMPARE(Find<QLabel>(notice, "当前的版本信息")->text(), U("当前软件版本号: 190--------------最新版本号: 191"));
      QCOMPARE(Find<QPlainTextEdit>(notice, "编辑框1")->toPlainText().remove(QLatin1Char('\r')),
               U("版本 191 的更新内容：\n下载更稳定，   断点续传更可靠。\n界面与搜索的小改进。\n"));
      // Flush right, 30 pixels above the bottom of the screen.
      const QRect screen = QGuiApplication::primaryScreen()->geometry();
      QCOMPARE(notice->geometry(), QRect(screen.right() + 1 - 345, screen.bottom() + 1 - 268 - 30, 345, 268));
      QCOMPARE(qRound(notice->windowOpacity() * 255), 253);
      QVERIFY(notice->windowFlags() & Qt::FramelessWindowHint);
      QVERIFY(notice->windowFlags() & Qt::WindowStaysOnTopHint);
      const std::pair<const char*, QRect> places[] = {
          {"图片框1", QRect(0, 0, 352, 272)},        {"当前的版本信息", QRect(16, 64, 312, 16)},
          {"编辑框1", QRect(11, 80, 324, 128)},      {"立即下载最新版", QRect(208, 231, 98, 25)},
          {"图形按钮1", QRect(36, 231, 98, 25)},
      };
      for (const auto& [name, place] : places) QCOMPARE(Find<QWidget>(notice, name)->geometry(), place);
      Find<QPushButton>(notice, "图形按钮1")->click();
    });
    QVERIFY(Start());
    QVERIFY(noticeHandled_);
    QVERIFY(desktop_->messages.empty());
    QVERIFY(desktop_->opened.empty());
  }

  void mandatoryUpdateCancelKeepsSkipDisabled() {
    Serve("191", true);
    desktop_->answerOk = false;
    WhenNoticeReady([this](QWidget* notice) {
      auto* skip = Find<QPushButton>(notice, "图形按钮1");
      skip->click();
      QCOMPARE(desktop_->messages.size(), size_t{1});
      QCOMPARE(desktop_->messages[0].text,
               U("本次更新为关键性更新，不可跳过必须下载新版本使用！点击确定后软件将关闭！"));
      QCOMPARE(desktop_->messages[0].caption, U("提示"));
      QVERIFY(desktop_->messages[0].withCancel);
      QCOMPARE(desktop_->messages[0].icon, MessageIcon::Question);
      QVERIFY(!skip->isEnabled());
      QVERIFY(notice->isVisible());
      // Only the download is left: it opens the page and ends the start.
      Find<QPushButton>(notice, "立即下载最新版")->click();
    });
    QVERIFY(!Start());
    QVERIFY(noticeHandled_);
    QCOMPARE(desktop_->opened.size(), size_t{1});
    QCOMPARE(desktop_->opened[0].toString(), QStringLiteral("http://%1/update/lecdl-191.html").arg(
                                                 QString::fromStdString(server_->HostPort())));
  }

  void downloadOpensOnlyWebPages_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << QStringLiteral("https://example.org/lecdl-191.html") << true;
    QTest::newRow("file") << QStringLiteral("file:///C:/Windows/System32/calc.exe") << false;
    QTest::newRow("UNC path") << QStringLiteral("\\\\server\\share\\setup.exe") << false;
    QTest::newRow("local path") << QStringLiteral("/usr/bin/xterm") << false;
    QTest::newRow("no scheme") << QStringLiteral("example.org/lecdl-191.html") << false;
  }

  void downloadOpensOnlyWebPages() {
    // The update source is plain HTTP: a page of another scheme would have the desktop run a file.
    QFETCH(QString, page);
    QFETCH(bool, opened);
    Serve("191", false, page.toStdString());
    WhenNoticeReady([](QWidget* notice) { Find<QPushButton>(notice, "立即下载最新版")->click(); });
    QVERIFY(!Start());  // the download ends the start, whether the page opened or not
    QVERIFY(noticeHandled_);
    if (opened) {
      QCOMPARE(desktop_->opened.size(), size_t{1});
      QCOMPARE(desktop_->opened[0].toString(), page);
      QVERIFY(desktop_->messages.empty());
      return;
    }
    QVERIFY(desktop_->opened.empty());
    QCOMPARE(desktop_->messages.size(), size_t{1});
    QCOMPARE(desktop_->messages[0].text, U("新版本的下载页地址不是网页，没有打开：") + page);
    QCOMPARE(desktop_->messages[0].caption, U("提示"));
  }

  void noticeKeys_data() {
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<int>("key");
    QTest::newRow("optional, Return") << false << int(Qt::Key_Return);
    QTest::newRow("optional, Enter") << false << int(Qt::Key_Enter);
    QTest::newRow("optional, Escape") << false << int(Qt::Key_Escape);
    QTest::newRow("mandatory, Return") << true << int(Qt::Key_Return);
    QTest::newRow("mandatory, Escape") << true << int(Qt::Key_Escape);
  }

  void noticeKeys() {
    // No picture button is a default button: Return neither downloads nor ends the program.
    QFETCH(bool, mandatory);
    QFETCH(int, key);
    Serve("191", mandatory);
    WhenNoticeReady([this, mandatory, key](QWidget* notice) {
      for (auto* button : notice->findChildren<QPushButton*>()) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
      }
      QTest::keyClick(Find<QPushButton>(notice, "立即下载最新版"), Qt::Key(key));
      if (!mandatory) return;  // as the skip button: the notice fades out and start-up goes on
      // A mandatory notice stays, asks nothing, and is left by a button only.
      QVERIFY(notice->isVisible());
      QVERIFY(Find<QPushButton>(notice, "图形按钮1")->isEnabled());
      QVERIFY(desktop_->messages.empty());
      Find<QPushButton>(notice, "图形按钮1")->click();
    });
    QCOMPARE(Start(), !mandatory);
    QVERIFY(noticeHandled_);
    QVERIFY(desktop_->opened.empty());
    QCOMPARE(desktop_->messages.size(), size_t{mandatory ? 1u : 0u});
  }

  void noticeBackgroundKeepsItsHeading() {
    const QImage face = UpdateBackground().toImage();
    // Below the heading band the face stays white, and the heading is white text on the band.
    QCOMPARE(face.pixelColor(300, 120), QColor(Qt::white));
    int white = 0;
    for (int x = 48; x < 160; ++x) {
      for (int y = 10; y < 42; ++y) white += face.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
    }
    QVERIFY2(white > 20, qPrintable(QString::number(white)));
  }

  void mandatoryUpdateOkEnds() {
    Serve("191", true);
    WhenNoticeReady([](QWidget* notice) { Find<QPushButton>(notice, "图形按钮1")->click(); });
    QVERIFY(!Start());
    QVERIFY(noticeHandled_);
    QCOMPARE(desktop_->messages.size(), size_t{1});
    QVERIFY(desktop_->opened.empty());
    QVERIFY(TopLevel("SplashWindow") == nullptr);
    QVERIFY(TopLevel("UpdateWindow") == nullptr);
  }

 private:
  void Serve(const char* version, bool mandatory, std::string page = {}) {
    demo::SiteOptions site;
    site.port = 0;
    site.update_page = std::move(page);
    site.announce_version = version;
    site.update_mandatory = mandatory;
    server_ = std::make_unique<demo::SiteServer>(site);
    hosts_ = Hosts{};
    hosts_.site = hosts_.video = hosts_.stats = hosts_.status = hosts_.update = server_->HostPort();
    desktop_ = std::make_shared<test::TestDesktop>();
    noticeHandled_ = false;
  }

  // Runs the start-up sequence; true when the main window opened.
  bool Start() {
    engine_ = std::make_unique<DownloadEngine>();
    StartUpOptions options;
    options.window.hosts = hosts_;
    options.workDir = work_.Path();
    options.desktop = desktop_;
    options.splashFadeStepMs = 1;
    window_ = StartWindows(*engine_, options);
    return window_ != nullptr;
  }

  // Acts on the update window once it has faded in and takes input.
  void WhenNoticeReady(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll, act = std::move(act)] {
      QWidget* notice = TopLevel("UpdateWindow");
      if (notice == nullptr || !notice->isEnabled()) return;
      poll->stop();
      poll->deleteLater();
      noticeHandled_ = true;
      act(notice);
    });
    poll->start(10);
  }

  template <typename W>
  static W* Find(QWidget* parent, const char* name) {
    W* widget = parent->findChild<W*>(U(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }

  test::TempDir work_;
  Hosts hosts_;
  std::unique_ptr<demo::SiteServer> server_;
  std::shared_ptr<test::TestDesktop> desktop_;
  std::unique_ptr<DownloadEngine> engine_;
  std::unique_ptr<MainWindow> window_;
  bool noticeHandled_ = false;
};

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
