// The main window's controls, lists, menu and timer as the window opens.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QTranslator>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "engine/download_engine.h"
#include "text/encoding.h"
#include "app/skin_files.h"
#include "ui/elided_label.h"
#include "ui/file_filter.h"
#include "ui/qt_text.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/qt_chinese.h"

using namespace lecdl;

Q_DECLARE_METATYPE(lecdl::Label)

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The visible text of a control, whatever its kind.
QString TextOf(const QWidget* widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  return QStringLiteral("<no text>");
}

// Records the text of every tool tip as it is shown.
class TipWatch : public QObject {
 public:
  TipWatch() { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("qtooltip_label")) {
      if (auto* label = qobject_cast<QLabel*>(watched)) shown = label->text();
    }
    return false;
  }
  QString shown;
};

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    MainWindowOptions options;
    options.hosts.site = "videos.example:8080";
    // Nothing listens there: the server texts stay empty.
    options.hosts.stats = options.hosts.status = "127.0.0.1:1";
    window_ = std::make_unique<MainWindow>(engine_, options);
    window_->show();
  }
  void cleanup() { window_.reset(); }

  void controls_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    const auto row = [](const char* name, const char* parent, QRect geometry, const char* text) {
      QTest::newRow(name) << U(parent) << geometry << U(text);
    };
    row("分组框1", "face", {8, 8, 408, 176}, "功能区");
    row("分组框3", "face", {8, 184, 408, 184}, "");
    row("分组框2", "face", {8, 368, 408, 80}, "综合功能");
    row("分组框4", "face", {424, 8, 384, 440}, "关键字搜索 全集稳定下载");
    row("透明标签1", "face", {810, 0, 48, 24}, "");
    row("标签3", "分组框1", {8, 20, 104, 16}, "视频目录地址");
    row("编辑框3", "分组框1", {117, 15, 275, 24}, "http://videos.example:8080/serie_400050557.shtml");
    row("标签4", "分组框1", {8, 41, 320, 19}, "举例：http://videos.example:8080/serie_400004700.shtml ");
    row("按钮7", "分组框1", {13, 64, 115, 24}, "获取地址");
    row("按钮11", "分组框1", {144, 64, 128, 24}, "下载选中");
    row("按钮3", "分组框1", {296, 64, 104, 24}, "全部下载");
    row("标签2", "分组框1", {8, 101, 72, 16}, "存放目录");
    row("编辑框1", "分组框1", {85, 96, 235, 24}, "");
    row("按钮2", "分组框1", {328, 96, 75, 24}, "选择目录");
    row("按钮4", "分组框1", {5, 122, 184, 24}, "保存列表所有内容到文件");
    row("按钮5", "分组框1", {195, 122, 208, 24}, "保存列表所有下载地址到文件");
    row("标签1", "分组框1", {8, 152, 392, 18}, "");
    // The range row has a line of its own above the episode list.
    row("选择框1", "分组框3", {10, 12, 72, 16}, "区段获取");
    row("标签6", "分组框3", {84, 12, 40, 16}, "获取第");
    row("编辑框2", "分组框3", {128, 8, 32, 24}, "");
    row("个", "分组框3", {164, 12, 16, 16}, "到");
    row("编辑框4", "分组框3", {183, 8, 32, 24}, "");
    row("个1", "分组框3", {220, 12, 40, 16}, "个视频");
    row("超级列表框1", "分组框3", {10, 36, 384, 136}, "<no text>");
    row("按钮10", "分组框2", {136, 11, 64, 45}, "留言|建议|BUG反馈");
    row("图片框1", "分组框2", {296, 15, 88, 31}, "");
    row("标签5", "分组框2", {8, 56, 384, 16}, "");
    row("分组框5", "分组框4", {8, 15, 368, 145}, "功能区");
    row("标签11", "分组框5", {16, 20, 128, 16}, "输入搜索的关键字");
    row("编辑框6", "分组框5", {149, 15, 147, 24}, "");
    row("按钮9", "分组框5", {308, 16, 48, 24}, "搜索");
    row("单选框1", "分组框5", {16, 48, 72, 16}, "全部字段");
    row("单选框2", "分组框5", {88, 48, 48, 16}, "标题");
    row("单选框3", "分组框5", {136, 48, 64, 16}, "主讲人");
    row("单选框4", "分组框5", {192, 48, 80, 16}, "主讲人单位");
    row("单选框5", "分组框5", {272, 48, 56, 16}, "字幕");
    row("标签9", "分组框5", {0, 69, 72, 16}, "存放目录");
    row("编辑框5", "分组框5", {77, 64, 195, 24}, "");
    row("按钮8", "分组框5", {284, 64, 64, 24}, "选择目录");
    row("标签7", "分组框5", {8, 96, 72, 16}, "提示文本：");
    row("标签10", "分组框5", {80, 102, 264, 32}, "");
    row("标签12", "分组框4", {8, 160, 368, 32}, "");
    row("超级列表框2", "分组框4", {8, 200, 368, 192}, "<no text>");
    row("标签13", "分组框4", {8, 392, 208, 16}, "");
    row("按钮1", "分组框4", {224, 392, 152, 24}, "下载选中资源");
  }

  void controls() {
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    const QString name = U(QTest::currentDataTag());
    const auto* widget = window_->findChild<QWidget*>(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(TextOf(widget), text);
    QVERIFY(widget->isVisible());
  }

  void window() {
    QCOMPARE(window_->windowTitle(), U("欢迎使用！ 当前版本:1.90"));
    // 822 × 507 counts the frame and caption of the platform the layout was drawn for: the client
    // area holds the group boxes and the status bar with no blank band between them.
    QCOMPARE(window_->width(), 814);
    const QWidget* face = window_->centralWidget();
    int lowest = 0;
    for (const char* name : {"分组框2", "分组框4"}) {
      const QWidget* group = window_->findChild<QWidget*>(U(name));
      lowest = std::max(lowest, group->mapTo(window_.get(), QPoint(0, group->height())).y());
    }
    const int statusTop = window_->statusBar()->geometry().top();
    QVERIFY2(statusTop >= lowest && statusTop - lowest <= 8, qPrintable(QStringLiteral("%1 %2").arg(lowest).arg(statusTop)));
    QVERIFY(face->geometry().right() >= 808);
    QVERIFY(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window_->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window_->findChild<QMenuBar*>() == nullptr);

    auto* statusBar = window_->findChild<QStatusBar*>(U("状态条1"));
    QVERIFY(statusBar != nullptr);
    QCOMPARE(window_->statusBar(), statusBar);
    QCOMPARE(statusBar->findChild<QLabel*>()->text(), QString());

    auto* clock = window_->findChild<QTimer*>(U("时钟1"));
    QVERIFY(clock != nullptr);
    QCOMPARE(clock->interval(), 590'000);
    QVERIFY(clock->isActive());

    auto* usage = window_->findChild<QLabel*>(U("标签5"));
    QCOMPARE(usage->palette().color(QPalette::WindowText), QColor(128, 0, 128));
  }

  void everyInputIsReachableAtItsCentre() {
    // What lies on top at a control's centre takes the click there: a covered control fails.
    QStringList covered;
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
      const bool input = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                         qobject_cast<QAbstractItemView*>(widget);
      if (!input || !widget->isVisible()) continue;
      const QPoint centre = widget->mapTo(window_.get(), widget->rect().center());
      const QWidget* hit = window_->childAt(centre);
      if (hit != widget && !widget->isAncestorOf(hit)) {
        covered << widget->objectName() + QStringLiteral(" under ") + (hit ? hit->objectName() : QStringLiteral("nothing"));
      }
    }
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral(", "))));
  }

  void captionsFit_data() {
    QTest::addColumn<bool>("skinned");
    QTest::newRow("plain") << false;
    QTest::newRow("skin") << true;
  }

  void captionsFit() {
    QFETCH(bool, skinned);
    if (skinned) {
      // The skin's padding leaves buttons less room: the window is built under it.
      window_.reset();
      qApp->setStyleSheet(QString::fromUtf8(SkinStyleSheet().data(), static_cast<int>(SkinStyleSheet().size())));
      init();
    }
    QStringList clipped;
    const auto check = [&](const QWidget* widget, bool fits) {
      if (!fits) clipped << widget->objectName();
    };
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
      if (!widget->isVisible() || qobject_cast<ElidedLabel*>(widget)) continue;
      const QFontMetrics metrics(widget->font());
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty()) continue;
        check(label, metrics.horizontalAdvance(label->text()) <= label->contentsRect().width() &&
                         metrics.tightBoundingRect(label->text()).height() <= label->contentsRect().height());
      } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        check(group, metrics.horizontalAdvance(group->title()) <= group->width() - 16);
      } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
        if (qobject_cast<QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
        const QRect room = button->style()->subElementRect(contents, &option, button);
        if (button->objectName() == U("按钮10")) {
          // The feedback caption wraps inside its tall button.
          const QRect inner = button->rect().adjusted(3, 3, -3, -3);
          check(button, inner.contains(metrics.boundingRect(inner, Qt::AlignCenter | Qt::TextWrapAnywhere, button->text())));
        } else {
          check(button, metrics.horizontalAdvance(button->text()) <= room.width() &&
                            metrics.tightBoundingRect(button->text()).height() <= room.height());
        }
      }
    }
    qApp->setStyleSheet(QString());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
  }

  void serverTextsNeverWidenTheWindow_data() {
    QTest::addColumn<Label>("label");
    QTest::addColumn<QString>("name");
    QTest::newRow("status bar") << Label::StatusBar << QStringLiteral("statusText");
    QTest::newRow("usage line") << Label::UsageLine << U("标签5");
    QTest::newRow("series progress") << Label::SeriesStatus << U("标签1");
    QTest::newRow("search progress, wrapping") << Label::SearchProgress << U("标签10");
    QTest::newRow("result title, wrapping") << Label::ResultTitle << U("标签12");
  }

  void serverTextsNeverWidenTheWindow() {
    QFETCH(Label, label);
    QFETCH(QString, name);
    // The counters write the usage line, then the (empty) status text: let them be done first.
    QTRY_VERIFY(!window_->findChild<QLabel*>(U("标签5"))->text().isEmpty());
    QTest::qWait(300);
    const int minimumWidth = window_->minimumSizeHint().width();
    const QSize size = window_->size();
    QString text;
    for (int i = 0; i < 2000; ++i) text += i % 10 == 0 ? QChar(u'公') : QChar(u'告');
    text += QStringLiteral("\r\nEND");
    Form().SetLabel(label, ToGbk(text));
    QCoreApplication::processEvents();
    QCOMPARE(window_->minimumSizeHint().width(), minimumWidth);
    QCOMPARE(window_->size(), size);

    auto* shown = window_->findChild<ElidedLabel*>(name);
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->text(), text);  // the form reads back what it wrote
    QCOMPARE(shown->toolTip(), text);
    // What is painted fits the label's rectangle and says that more follows.
    const QString painted = shown->ShownText();
    QVERIFY(painted.endsWith(QChar(0x2026)));
    const QFontMetrics metrics(shown->font());
    const QStringList lines = painted.split(QLatin1Char('\n'));
    QVERIFY(lines.size() * metrics.lineSpacing() <= std::max(shown->height(), metrics.lineSpacing()));
    for (const QString& line : lines) QVERIFY(metrics.horizontalAdvance(line) <= shown->contentsRect().width());
    // A short text shows whole, without markup read into it.
    Form().SetLabel(label, ToGbk(U("<b>短</b>")));
    QCOMPARE(shown->ShownText(), U("<b>短</b>"));
    QCOMPARE(shown->textFormat(), Qt::PlainText);
  }

  void progressColumnDrawsABar_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("part");  // below 0: no bar
    QTest::addColumn<bool>("leftFilled");
    QTest::addColumn<bool>("rightFilled");
    QTest::newRow("half") << U("超级列表框1") << 2 << U("50%") << 0.5 << true << false;
    QTest::newRow("two decimals") << U("超级列表框1") << 2 << U("12.35%") << 0.1235 << true << false;
    QTest::newRow("done") << U("超级列表框1") << 2 << U("下载结束") << 1.0 << true << true;
    QTest::newRow("waiting") << U("超级列表框1") << 2 << U("等待处理") << -1.0 << false << false;
    QTest::newRow("failed") << U("超级列表框1") << 2 << U("下载失败") << -1.0 << false << false;
    QTest::newRow("series done") << U("超级列表框2") << 6 << U("下载结束") << 1.0 << true << true;
    QTest::newRow("series waiting") << U("超级列表框2") << 6 << U("等待操作") << -1.0 << false << false;
    // The bar is the number the operation gave, whatever the text says.
    QTest::newRow("text alone") << U("超级列表框1") << 2 << U("50%") << -1.0 << false << false;
  }

  void progressColumnDrawsABar() {
    QFETCH(QString, list);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(double, part);
    QFETCH(bool, leftFilled);
    QFETCH(bool, rightFilled);
    auto* table = window_->findChild<QTableWidget*>(list);
    const ListControl role = list == U("超级列表框1") ? ListControl::Episodes : ListControl::SearchResults;
    const int row = Form().AppendRow(role);
    Form().SetProgressCell(role, row, column, ToGbk(text), part < 0 ? std::nullopt : std::optional<double>(part));
    QCOMPARE(Form().Cell(role, row, column), ToGbk(text));  // the text is as written
    const QRect cell = table->visualItemRect(table->item(row, column));
    const QImage picture = table->viewport()->grab().toImage();
    const QColor base(192, 192, 192);
    // Sampled above the text, 4 pixels in from either end of the cell.
    const auto filled = [&](int x) {
      return picture.pixelColor(QPoint(x, cell.top() + 3) * picture.devicePixelRatio()) != base;
    };
    QCOMPARE(filled(cell.left() + 4), leftFilled);
    QCOMPARE(filled(cell.right() - 4), rightFilled);
  }

  void fonts_data() {
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QString>("family");
    const QString hei = HeiFont(16).family();
    const QString song = SongFont(12).family();
    QTest::newRow("标签2") << 16 << hei;
    QTest::newRow("标签3") << 16 << hei;
    QTest::newRow("标签9") << 16 << hei;
    QTest::newRow("标签11") << 16 << hei;
    QTest::newRow("超级列表框1") << 12 << song;
    QTest::newRow("超级列表框2") << 12 << song;
  }

  void fonts() {
    QFETCH(int, pixelSize);
    QFETCH(QString, family);
    const QWidget* widget = window_->findChild<QWidget*>(U(QTest::currentDataTag()));
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(widget->font().family(), family);
    QVERIFY(!family.isEmpty());
    // The face stands in for the named one, so it must render Chinese.
    QVERIFY(QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese));
  }

  void columns_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alignment");
    const auto column = [](const char* tag, const char* list, int index, const char* title, int width, Qt::Alignment a) {
      QTest::newRow(tag) << U(list) << index << U(title) << width << static_cast<int>(a);
    };
    column("episodes 0", "超级列表框1", 0, "标题", 300, Qt::AlignLeft);
    column("episodes 1", "超级列表框1", 1, "下载地址", 0, Qt::AlignLeft);
    column("episodes 2", "超级列表框1", 2, "进度", 60, Qt::AlignHCenter);
    column("results 0", "超级列表框2", 0, "课程名称", 310, Qt::AlignLeft);
    column("results 1", "超级列表框2", 1, "教师", 0, Qt::AlignLeft);
    column("results 2", "超级列表框2", 2, "学校", 0, Qt::AlignLeft);
    column("results 3", "超级列表框2", 3, "更新时间", 0, Qt::AlignLeft);
    column("results 4", "超级列表框2", 4, "播放次数", 0, Qt::AlignLeft);
    column("results 5", "超级列表框2", 5, "下载地址", 0, Qt::AlignLeft);
    column("results 6", "超级列表框2", 6, "进度", 60, Qt::AlignHCenter);
  }

  void columns() {
    QFETCH(QString, list);
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(int, alignment);
    auto* table = window_->findChild<QTableWidget*>(list);
    QVERIFY(table != nullptr);
    QCOMPARE(table->columnCount(), list == U("超级列表框1") ? 3 : 7);
    QCOMPARE(table->horizontalHeaderItem(index)->text(), title);
    QCOMPARE(table->isColumnHidden(index), width == 0);
    if (index == 0) {
      // The first column keeps its width where it fits beside the progress column, else gives way.
      QCOMPARE(table->columnWidth(index), std::min(width, table->viewport()->width() - table->columnWidth(list == U("超级列表框1") ? 2 : 6)));
    } else {
      QCOMPARE(table->columnWidth(index), width);
    }
    QCOMPARE(table->horizontalHeaderItem(index)->textAlignment() & Qt::AlignHorizontal_Mask, alignment);
    // A new row's cell takes its column's alignment.
    Form().AppendRow(list == U("超级列表框1") ? ListControl::Episodes : ListControl::SearchResults);
    QCOMPARE(table->item(0, index)->textAlignment() & Qt::AlignHorizontal_Mask, alignment);
  }

  void progressColumnStaysWhole_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("skinned");
    for (const char* list : {"超级列表框1", "超级列表框2"}) {
      for (int rows : {0, 20}) {
        for (bool skinned : {false, true}) {
          QTest::addRow("%s %d rows%s", list, rows, skinned ? " skin" : "") << U(list) << rows << skinned;
        }
      }
    }
  }

  void progressColumnStaysWhole() {
    QFETCH(QString, list);
    QFETCH(int, rows);
    QFETCH(bool, skinned);
    if (skinned) {
      window_.reset();
      qApp->setStyleSheet(QString::fromUtf8(SkinStyleSheet().data(), static_cast<int>(SkinStyleSheet().size())));
      init();
    }
    auto* table = window_->findChild<QTableWidget*>(list);
    const ListControl control = list == U("超级列表框1") ? ListControl::Episodes : ListControl::SearchResults;
    for (int row = 0; row < rows; ++row) Form().SetCell(control, Form().AppendRow(control), 0, "title");
    const int progress = table->columnCount() - 1;
    QTRY_VERIFY(table->verticalScrollBar()->isVisible() == (rows == 20));
    QCoreApplication::processEvents();
    const int right = table->columnViewportPosition(progress) + table->columnWidth(progress);
    const bool horizontalBar = table->horizontalScrollBar()->isVisible();
    const int viewport = table->viewport()->width();
    qApp->setStyleSheet(QString());
    QCOMPARE(table->columnWidth(progress), 60);
    QVERIFY2(right <= viewport, qPrintable(QStringLiteral("%1 > %2").arg(right).arg(viewport)));
    QVERIFY(!horizontalBar);
  }

  void cutCellShowsItsWholeTextAsTip() {
    auto* table = window_->findChild<QTableWidget*>(U("超级列表框1"));
    const std::string longTitle = Utf8ToGbk("第1讲 ") + std::string(240, 'x');
    const int cut = Form().AppendRow(ListControl::Episodes);
    Form().SetCell(ListControl::Episodes, cut, 0, longTitle);
    const int whole = Form().AppendRow(ListControl::Episodes);
    Form().SetCell(ListControl::Episodes, whole, 0, "short");
    const int failed = Form().AppendRow(ListControl::Episodes);
    Form().SetCell(ListControl::Episodes, failed, 2, Utf8ToGbk("下载失败"));
    Form().SetCellTip(ListControl::Episodes, failed, 2, Utf8ToGbk("无法连接"));
    // The text of the tip shown for a cell, seen as it is shown: the platform may take it away at
    // once (a window without the focus).
    TipWatch watch;
    const auto tipAt = [&](int row, int column) -> QString {
      QToolTip::hideText();
      watch.shown.clear();
      const QPoint at = table->visualRect(table->model()->index(row, column)).center();
      QHelpEvent event(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
      QCoreApplication::sendEvent(table->viewport(), &event);
      // A tip is shown a moment after it is asked for.
      for (int wait = 0; wait < 50 && watch.shown.isEmpty(); ++wait) QTest::qWait(10);
      return watch.shown;
    };
    QCOMPARE(tipAt(cut, 0), FromGbk(longTitle));
    QCOMPARE(tipAt(whole, 0), QString());
    QCOMPARE(tipAt(failed, 2), U("无法连接"));
    // Taken away when the row starts again.
    Form().SetCellTip(ListControl::Episodes, failed, 2, {});
    QCOMPARE(tipAt(failed, 2), QString());
  }

  void skinGivesEveryStateItsLook() {
    qApp->setStyleSheet(QString::fromUtf8(SkinStyleSheet().data(), static_cast<int>(SkinStyleSheet().size())));
    // The darkest pixel of an area: the colour of the text drawn there.
    const auto darkest = [](const QImage& image, const QRect& area) {
      int least = 255;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) least = std::min(least, qGray(image.pixel(x, y)));
      }
      return least;
    };
    auto* menu = window_->findChild<QMenu*>(U("菜单"));
    QAction* copy = menu->actions().at(0);
    QAction* again = menu->actions().at(1);
    again->setEnabled(false);
    menu->ensurePolished();
    menu->adjustSize();
    const QImage items = menu->grab().toImage();
    const int enabledInk = darkest(items, menu->actionGeometry(copy));
    const int disabledInk = darkest(items, menu->actionGeometry(again));
    again->setEnabled(true);

    // The focus frame of a blue button differs from its plain frame.
    auto* button = window_->findChild<QPushButton*>(U("按钮7"));
    window_->activateWindow();
    const bool active = QTest::qWaitForWindowActive(window_.get());
    button->setFocus(Qt::TabFocusReason);
    const QImage focused = button->grab().toImage();
    button->clearFocus();
    const QImage plain = button->grab().toImage();
    qApp->setStyleSheet(QString());
    QVERIFY2(disabledInk - enabledInk > 60, qPrintable(QStringLiteral("%1 %2").arg(enabledInk).arg(disabledInk)));
    if (!active) QSKIP("the platform gives this window no focus");
    QVERIFY(focused.pixel(0, focused.height() / 2) != plain.pixel(0, plain.height() / 2) ||
            focused.pixel(1, focused.height() / 2) != plain.pixel(1, plain.height() / 2));
  }

  void windowNeverCutsItsControls() {
    window_->resize(100, 100);
    QCoreApplication::processEvents();
    const QWidget* face = window_->findChild<QWidget*>(QStringLiteral("face"));
    for (const char* group : {"分组框1", "分组框2", "分组框3", "分组框4"}) {
      const QWidget* box = window_->findChild<QWidget*>(U(group));
      QVERIFY2(face->rect().contains(box->geometry()), group);
    }
  }

  void qtOwnTextsAreChinese() {
    QVERIFY2(LoadQtChinese(*QCoreApplication::instance()),
             "no qtbase_zh_CN.qm beside the program or in Qt's translations (Debian: qt6-translations-l10n)");
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    const QString ok = box.button(QMessageBox::Ok)->text();
    const QString cancel = box.button(QMessageBox::Cancel)->text();
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
    QCOMPARE(ok, U("确定"));
    QCOMPARE(cancel, U("取消"));
  }

  void startNoticeStandsInTheStatusBar() {
    window_.reset();
    MainWindowOptions options;
    options.hosts.stats = options.hosts.status = "127.0.0.1:1";
    options.notice = NoChineseFontNotice().toStdString();
    window_ = std::make_unique<MainWindow>(engine_, options);
    QCOMPARE(window_->statusBar()->currentMessage(), NoChineseFontNotice());
  }

  void listStyle_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("episodes") << U("超级列表框1");
    QTest::newRow("results") << U("超级列表框2");
  }

  void listStyle() {
    QFETCH(QString, list);
    auto* table = window_->findChild<QTableWidget*>(list);
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(table->showGrid());
    QVERIFY(table->horizontalHeader()->isVisible());
    QVERIFY(!table->verticalHeader()->isVisible());
    QVERIFY(!table->isSortingEnabled());
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->palette().color(QPalette::Base), QColor(192, 192, 192));
    QCOMPARE(table->palette().color(QPalette::Text), QColor(Qt::black));
    // Every row starts with a cleared check box that the user can tick.
    const ListControl role = list == U("超级列表框1") ? ListControl::Episodes : ListControl::SearchResults;
    Form().AppendRow(role);
    Form().AppendRow(role);
    for (int row = 0; row < 2; ++row) {
      QVERIFY(table->item(row, 0)->flags() & Qt::ItemIsUserCheckable);
      QCOMPARE(table->item(row, 0)->checkState(), Qt::Unchecked);
    }
    table->item(1, 0)->setCheckState(Qt::Checked);
    QVERIFY(!Form().IsRowChecked(role, 0));
    QVERIFY(Form().IsRowChecked(role, 1));
    // A click selects the whole row, and one row only.
    QCOMPARE(Form().CurrentRow(role), -1);
    table->selectRow(0);
    table->selectRow(1);
    QCOMPARE(Form().CurrentRow(role), 1);
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
  }

  void searchFields() {
    const char* names[] = {"单选框1", "单选框2", "单选框3", "单选框4", "单选框5"};
    for (const char* name : names) {
      QCOMPARE(window_->findChild<QRadioButton*>(U(name))->isChecked(), QByteArray(name) == "单选框2");
    }
    QVERIFY(Form().IsSelected(Radio::Title));
    // One group: selecting another field clears "标题".
    QTest::mouseClick(window_->findChild<QRadioButton*>(U("单选框4")), Qt::LeftButton);
    QVERIFY(Form().IsSelected(Radio::School));
    QVERIFY(!Form().IsSelected(Radio::Title));
    QVERIFY(!window_->findChild<QCheckBox*>(U("选择框1"))->isChecked());
  }

  void rangeBoxesTakeDigitsOnly_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits") << "120" << "120";
    QTest::newRow("letters and signs dropped") << "a1-2.b3 " << "123";
    QTest::newRow("nothing numeric") << "-x" << "";
  }

  void rangeBoxesTakeDigitsOnly() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    for (const char* name : {"编辑框2", "编辑框4"}) {
      auto* edit = window_->findChild<QLineEdit*>(U(name));
      edit->clear();
      QTest::keyClicks(edit, typed);
      QCOMPARE(edit->text(), shown);
    }
  }

  void episodeMenu() {
    auto* menu = window_->findChild<QMenu*>(U("菜单"));
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->title(), U("菜单"));
    QStringList items;
    for (const QAction* action : menu->actions()) items << action->text();
    QCOMPARE(items, QStringList({U("复制下载地址"), U("重新下载视频")}));
    auto* list = window_->findChild<QTableWidget*>(U("超级列表框1"));
    QCOMPARE(list->contextMenuPolicy(), Qt::CustomContextMenu);
    // A right click pops the menu up just beside the pointer.
    const QPoint at(40, 30);
    emit list->customContextMenuRequested(at);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 2000);
    QCOMPARE(menu->pos(), list->viewport()->mapToGlobal(at) + QPoint(3, 3));
    menu->close();
  }

  void formLabelsAndCaption() {
    Form().SetLabel(Label::StatusBar, Utf8ToGbk("状态文本"));
    QCOMPARE(window_->findChild<QStatusBar*>(U("状态条1"))->findChild<QLabel*>()->text(), U("状态文本"));
    Form().SetLabel(Label::Caption, Utf8ToGbk("新标题"));
    QCOMPARE(window_->windowTitle(), U("新标题"));
    QCOMPARE(Form().LabelText(Label::Caption), Utf8ToGbk("新标题"));
  }

  void fileFilter_data() {
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QString>("filter");
    QTest::newRow("export filter") << U("TXT文档(*.txt)|*.txt") << U("TXT文档 (*.txt)");
    QTest::newRow("two pairs") << U("文本|*.txt|全部|*.*") << U("文本 (*.txt);;全部 (*.*)");
    QTest::newRow("several patterns") << U("图片|*.png;*.jpg") << U("图片 (*.png *.jpg)");
    QTest::newRow("empty") << QString() << QString();
  }

  void fileFilter() {
    QFETCH(QString, pairs);
    QFETCH(QString, filter);
    QCOMPARE(QtFileFilter(pairs), filter);
  }

 private:
  FormPort& Form() { return window_->Form(); }

  DownloadEngine engine_;
  std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
