// Takes the README's pictures of the window: the main window after a read of the demo series
// with the range row in use, and the update notice. Run under the offscreen platform or a
// display: lecdl-window-shots OUTPUT_FOLDER

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>

#include "app/skin_files.h"
#include "app/update_check.h"
#include "engine/download_engine.h"
#include "site_server.h"
#include "test_desktop.h"
#include "text/encoding.h"
#include "ui/main_window.h"
#include "ui/skin.h"
#include "ui/update_window.h"

using namespace lecdl;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    qCritical("usage: lecdl-window-shots OUTPUT_FOLDER");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const std::filesystem::path work = std::filesystem::temp_directory_path() / "lecdl-window-shots";
  std::filesystem::create_directories(work);
  PrepareSkinFiles(work, true);
  AttachSkin(work);

  demo::SiteOptions site;
  site.port = 0;
  demo::SiteServer server(site);
  DownloadEngine engine;
  MainWindowOptions options;
  options.hosts.site = options.hosts.video = options.hosts.stats = options.hosts.status = server.HostPort();
  MainWindow window(engine, options);
  window.SetDesktop(std::make_shared<test::TestDesktop>());  // the read's closing message is answered at once
  window.show();
  window.findChild<QLineEdit*>(QString::fromUtf8("编辑框1"))->setText(QStringLiteral("/home/user/视频"));
  window.findChild<QLineEdit*>(QString::fromUtf8("编辑框5"))->setText(QStringLiteral("/home/user/课程"));
  window.findChild<QCheckBox*>(QString::fromUtf8("选择框1"))->setChecked(true);
  window.findChild<QLineEdit*>(QString::fromUtf8("编辑框2"))->setText(QStringLiteral("2"));
  window.findChild<QLineEdit*>(QString::fromUtf8("编辑框4"))->setText(QStringLiteral("5"));
  QObject::connect(&window, &MainWindow::runFinished, &app, [&] {
    // The server texts arrive beside the read; give them a moment.
    QTimer::singleShot(1500, &app, [&] {
      window.grab().save(out + QStringLiteral("/main-window.png"));
      app.quit();
    });
  });
  window.findChild<QPushButton*>(QString::fromUtf8("按钮7"))->click();
  QApplication::exec();
  window.close();

  UpdateInfo info;
  info.newestVersion = "191";
  info.notes = Utf8ToGbk("<p>版本 191 的更新内容：</p><p>下载更稳定，&nbsp;断点续传更可靠。</p><p>界面与搜索的小改进。</p>");
  UpdateWindow notice(DecideUpdate(info), std::make_shared<QtDesktop>());
  QTimer ready;  // once faded in and taking input
  QObject::connect(&ready, &QTimer::timeout, &notice, [&] {
    if (!notice.isEnabled()) return;
    ready.stop();
    notice.grab().save(out + QStringLiteral("/update-notice.png"));
    notice.done(0);
  });
  ready.start(10);
  notice.Run(work);
  DetachSkin();
  return 0;
}
