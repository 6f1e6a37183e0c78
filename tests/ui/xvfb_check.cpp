// The range row as a person uses it, on a real X display: xdotool moves the pointer to the check
// box's centre and clicks, types into both range boxes, clicks "获取地址"; the list then holds
// exactly the rows of the range. Run by xvfb-check.sh (needs Xvfb and xdotool).

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

#include "engine/download_engine.h"
#include "site_server.h"
#include "test_desktop.h"
#include "ui/main_window.h"

using namespace lecdl;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

void XdoTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  QVERIFY2(tool.waitForFinished(10'000) && tool.exitCode() == 0, qPrintable(arguments.join(QLatin1Char(' '))));
}

}  // namespace

class XvfbCheck : public QObject {
  Q_OBJECT

 private slots:
  void rangeRowByPointerAndKeyboard() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "run on an X display (xvfb-check.sh)");
    demo::SiteOptions site;
    site.port = 0;
    demo::SiteServer server(site);
    DownloadEngine engine;
    MainWindowOptions options;
    options.hosts.site = options.hosts.video = options.hosts.stats = options.hosts.status = server.HostPort();
    auto window = std::make_unique<MainWindow>(engine, options);
    window->SetDesktop(std::make_shared<test::TestDesktop>());  // the read's closing message waits for no one
    window->move(40, 40);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    ClickAt(window->findChild<QWidget*>(U("选择框1")));
    QTRY_VERIFY(window->findChild<QCheckBox*>(U("选择框1"))->isChecked());
    for (const auto& [box, typed] : {std::pair{"编辑框2", "2"}, std::pair{"编辑框4", "4"}}) {
      auto* edit = window->findChild<QLineEdit*>(U(box));
      ClickAt(edit);
      QTRY_VERIFY(edit->hasFocus());
      XdoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QString::fromLatin1(typed)});
      QTRY_COMPARE(edit->text(), QString::fromLatin1(typed));
    }
    ClickAt(window->findChild<QWidget*>(U("按钮7")));
    QTRY_VERIFY(window->IsRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!window->IsRunning(), 60'000);

    auto* list = window->findChild<QTableWidget*>(U("超级列表框1"));
    QStringList titles;
    for (int row = 0; row < list->rowCount(); ++row) titles << list->item(row, 0)->text();
    QCOMPARE(titles, QStringList({U("第2讲 线性表"), U("第3讲 栈与队列"), U("第4讲 树与二叉树")}));
  }

 private:
  // Moves the real pointer to the centre of `control` on the screen and clicks there.
  static void ClickAt(QWidget* control) {
    QVERIFY(control != nullptr);
    const QPoint at = control->mapToGlobal(control->rect().center());
    XdoTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
  }
};

QTEST_MAIN(XvfbCheck)
#include "xvfb_check.moc"
