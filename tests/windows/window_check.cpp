// The window's looks that hang on the platform's style, checked with the Windows build's own Qt
// under Wine (window_wine.sh runs it from the unpacked zip, on Xvfb): with 20 rows in either list
// the progress column stays whole beside the vertical scroll bar and no horizontal bar shows, and
// in the skin a disabled item of the pop-up menu is drawn unlike an enabled one.
// Prints "ok NAME" or "FAIL NAME" per check; the exit status is the number of failures.

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/skin_files.h"
#include "engine/download_engine.h"
#include "ui/fonts.h"
#include "ui/main_window.h"

using namespace lecdl;

namespace {

int failures = 0;

void Check(const std::string& name, bool passed, const std::string& seen = {}) {
  std::printf("%s %s%s\n", passed ? "ok  " : "FAIL", name.c_str(), passed || seen.empty() ? "" : (" (" + seen + ")").c_str());
  std::fflush(stdout);
  if (!passed) ++failures;
}

// Lets the window lay itself out and paint: the platform's events come over a real display.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(25);
  }
}

// The darkest grey of an area: the ink of the text drawn there.
int Darkest(const QImage& image, const QRect& area) {
  int least = 255;
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
      least = std::min(least, qGray(image.pixel(x, y)));
    }
  }
  return least;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpApplicationFonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
  app.setStyleSheet(QString::fromUtf8(SkinStyleSheet().data(), static_cast<int>(SkinStyleSheet().size())));
  DownloadEngine engine;
  MainWindowOptions options;
  options.hosts.stats = options.hosts.status = "127.0.0.1:1";  // nothing listens: no server texts
  MainWindow window(engine, options);
  window.show();
  Settle();

  for (const auto& [name, control] : {std::pair{"超级列表框1", ListControl::Episodes},
                                      std::pair{"超级列表框2", ListControl::SearchResults}}) {
    auto* table = window.findChild<QTableWidget*>(QString::fromUtf8(name));
    if (table == nullptr) {
      Check(std::string(name) + ": found", false);
      continue;
    }
    for (int row = 0; row < 20; ++row) window.Form().SetCell(control, window.Form().AppendRow(control), 0, "title");
    Settle();
    const int progress = table->columnCount() - 1;
    const int right = table->columnViewportPosition(progress) + table->columnWidth(progress);
    const int viewport = table->viewport()->width();
    const std::string list = control == ListControl::Episodes ? "episode list" : "search list";
    Check(list + ", 20 rows: the vertical scroll bar shows", table->verticalScrollBar()->isVisible());
    Check(list + ", 20 rows: the progress column is 60 wide", table->columnWidth(progress) == 60,
          std::to_string(table->columnWidth(progress)));
    Check(list + ", 20 rows: the progress column is whole", right <= viewport,
          std::to_string(right) + " > " + std::to_string(viewport));
    Check(list + ", 20 rows: no horizontal scroll bar", !table->horizontalScrollBar()->isVisible());
  }

  auto* menu = window.findChild<QMenu*>(QString::fromUtf8("菜单"));
  if (menu == nullptr || menu->actions().size() < 2) {
    Check("the pop-up menu: found", false);
  } else {
    QAction* copy = menu->actions().at(0);
    QAction* again = menu->actions().at(1);
    again->setEnabled(false);
    menu->ensurePolished();
    menu->adjustSize();
    const QImage items = menu->grab().toImage();
    const int enabledInk = Darkest(items, menu->actionGeometry(copy));
    const int disabledInk = Darkest(items, menu->actionGeometry(again));
    Check("the pop-up menu: a disabled item looks disabled", disabledInk - enabledInk > 60,
          "ink " + std::to_string(enabledInk) + " enabled, " + std::to_string(disabledInk) + " disabled");
  }
  std::printf("%d failed\n", failures);
  return failures;
}
