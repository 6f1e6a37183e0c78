#include "ui/main_window_layout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "ui/elided_label.h"
#include "ui/fonts.h"
#include "ui/pictures.h"
#include "ui/report_list.h"

namespace lecdl {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename W>
W* Place(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* widget = new W(parent);
  widget->setObjectName(U(name));
  widget->setGeometry(x, y, w, h);
  return widget;
}

QGroupBox* Group(QWidget* parent, const char* name, int x, int y, int w, int h, const char* title) {
  auto* box = Place<QGroupBox>(parent, name, x, y, w, h);
  box->setTitle(U(title));
  return box;
}

QLabel* Text(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& text) {
  auto* label = Place<QLabel>(parent, name, x, y, w, h);
  label->setText(text);
  return label;
}

// A label that server texts are written into (see ElidedLabel).
QLabel* NetText(QWidget* parent, const char* name, int x, int y, int w, int h) {
  return Place<ElidedLabel>(parent, name, x, y, w, h);
}

QPushButton* Button(QWidget* parent, const char* name, int x, int y, int w, int h, const char* text) {
  auto* button = Place<QPushButton>(parent, name, x, y, w, h);
  button->setText(U(text));
  return button;
}

QLineEdit* Edit(QWidget* parent, const char* name, int x, int y, int w, int h) {
  return Place<QLineEdit>(parent, name, x, y, w, h);
}

QLineEdit* DigitsEdit(QWidget* parent, const char* name, int x, int y, int w, int h) {
  QLineEdit* edit = Edit(parent, name, x, y, w, h);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

QRadioButton* RadioButton(QWidget* parent, const char* name, int x, int y, int w, int h, const char* text) {
  auto* radio = Place<QRadioButton>(parent, name, x, y, w, h);
  radio->setText(U(text));
  return radio;
}

// A push button whose caption wraps onto several lines when it is wider than the button.
class WrappingButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWrapAnywhere, text());
  }
};

constexpr int kSmallestCaptionPixels = 9;

QStyleOptionButton ButtonOption(const QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return option;
}

// A control's fixed caption and the width its style leaves for it; no text for other controls.
std::pair<QString, int> CaptionAndRoom(const QWidget* widget) {
  const QStyle* style = widget->style();
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
    const QStyleOptionButton option = ButtonOption(button);
    return {button->text(), style->subElementRect(QStyle::SE_PushButtonContents, &option, widget).width()};
  }
  if (const auto* check = qobject_cast<const QCheckBox*>(widget)) {
    const QStyleOptionButton option = ButtonOption(check);
    return {check->text(), style->subElementRect(QStyle::SE_CheckBoxContents, &option, widget).width()};
  }
  if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
    const QStyleOptionButton option = ButtonOption(radio);
    return {radio->text(), style->subElementRect(QStyle::SE_RadioButtonContents, &option, widget).width()};
  }
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return {label->text(), label->contentsRect().width()};
  return {};
}

const std::vector<ListColumn>& EpisodeColumns() {
  static const std::vector<ListColumn> columns = {
      {"标题", 300, Qt::AlignLeft},
      {"下载地址", 0, Qt::AlignLeft},
      {"进度", 60, Qt::AlignHCenter, true},
  };
  return columns;
}

const std::vector<ListColumn>& ResultColumns() {
  static const std::vector<ListColumn> columns = {
      {"课程名称", 310, Qt::AlignLeft}, {"教师", 0, Qt::AlignLeft},     {"学校", 0, Qt::AlignLeft},
      {"更新时间", 0, Qt::AlignLeft},   {"播放次数", 0, Qt::AlignLeft}, {"下载地址", 0, Qt::AlignLeft},
      {"进度", 60, Qt::AlignHCenter, true},
  };
  return columns;
}

}  // namespace

QSize ClientSize(int statusHeight) {
  return kOuterSize.shrunkBy(kDrawnFrame).expandedTo(QSize(kFaceSize.width(), kFaceSize.height() + statusHeight));
}

void FitCaptions(QWidget* window) {
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (dynamic_cast<ElidedLabel*>(widget) != nullptr || dynamic_cast<WrappingButton*>(widget) != nullptr) continue;
    widget->ensurePolished();
    const auto [text, room] = CaptionAndRoom(widget);
    if (text.isEmpty()) continue;
    QFont font = widget->font();
    int pixels = QFontInfo(font).pixelSize();
    while (QFontMetrics(font).horizontalAdvance(text) > room && pixels > kSmallestCaptionPixels) {
      font.setPixelSize(--pixels);
    }
    if (font != widget->font()) widget->setFont(font);
  }
}

MainWindowControls BuildMainWindowControls(QMainWindow* window, const std::string& siteHost) {
  MainWindowControls c{};
  FormWidgets& f = c.form;
  f.window = window;
  window->setFont(CjkFont({}, 12));  // the dialog font the layout was measured in

  auto* face = new QWidget(window);
  face->setObjectName(QStringLiteral("face"));
  window->setCentralWidget(face);
  const QString site = QString::fromStdString(siteHost);
  const QFont hei = HeiFont(16);

  // Series area. Creation order is the form's order; later controls lie above earlier ones.
  QGroupBox* g1 = Group(face, "分组框1", 8, 8, 408, 176, "功能区");
  Text(g1, "标签3", 8, 20, 104, 16, U("视频目录地址"))->setFont(hei);
  f.texts[TextBox::SeriesAddress] = Edit(g1, "编辑框3", 117, 15, 275, 24);
  f.texts[TextBox::SeriesAddress]->setText(QStringLiteral("http://") + site + QStringLiteral("/serie_400050557.shtml"));
  f.texts[TextBox::SeriesAddress]->setCursorPosition(0);  // the host, not the tail, shows first
  Text(g1, "标签4", 8, 41, 320, 19, U("举例：") + QStringLiteral("http://") + site + QStringLiteral("/serie_400004700.shtml "));
  c.readSeries = Button(g1, "按钮7", 13, 64, 115, 24, "获取地址");
  c.downloadChecked = Button(g1, "按钮11", 144, 64, 128, 24, "下载选中");
  c.downloadAll = Button(g1, "按钮3", 296, 64, 104, 24, "全部下载");
  Text(g1, "标签2", 8, 101, 72, 16, U("存放目录"))->setFont(hei);
  f.texts[TextBox::EpisodeDirectory] = Edit(g1, "编辑框1", 85, 96, 235, 24);
  c.chooseEpisodeDir = Button(g1, "按钮2", 328, 96, 75, 24, "选择目录");
  c.exportList = Button(g1, "按钮4", 5, 122, 184, 24, "保存列表所有内容到文件");
  c.exportAddresses = Button(g1, "按钮5", 195, 122, 208, 24, "保存列表所有下载地址到文件");
  f.labels[Label::SeriesStatus] = NetText(g1, "标签1", 8, 152, 392, 18);

  // Episode list, with the range row on a line of its own above it: in the row of the three
  // buttons the range controls lay under them, out of reach.
  QGroupBox* g3 = Group(face, "分组框3", 8, 184, 408, 184, "");
  auto* range = Place<QCheckBox>(g3, "选择框1", 10, 12, 72, 16);
  range->setText(U("区段获取"));
  f.checks[CheckBox::RangeOption] = range;
  Text(g3, "标签6", 84, 12, 40, 16, U("获取第"));
  f.texts[TextBox::RangeFirst] = DigitsEdit(g3, "编辑框2", 128, 8, 32, 24);
  Text(g3, "个", 164, 12, 16, 16, U("到"));
  f.texts[TextBox::RangeLast] = DigitsEdit(g3, "编辑框4", 183, 8, 32, 24);
  Text(g3, "个1", 220, 12, 40, 16, U("个视频"));
  c.episodes = Place<QTableWidget>(g3, "超级列表框1", 10, 36, 384, 136);
  SetUpReportList(c.episodes, EpisodeColumns(), SongFont(12));
  c.episodes->setContextMenuPolicy(Qt::CustomContextMenu);
  f.lists[ListControl::Episodes] = c.episodes;

  // Feedback and usage line.
  QGroupBox* g2 = Group(face, "分组框2", 8, 368, 408, 80, "综合功能");
  c.feedback = new WrappingButton(g2);
  c.feedback->setObjectName(U("按钮10"));
  c.feedback->setGeometry(136, 11, 64, 45);
  c.feedback->setText(U("留言|建议|BUG反馈"));
  QLabel* picture = Text(g2, "图片框1", 296, 15, 88, 31, {});
  picture->setPixmap(Badge());
  QLabel* usage = NetText(g2, "标签5", 8, 56, 384, 16);
  QPalette purple = usage->palette();
  purple.setColor(QPalette::WindowText, QColor(128, 0, 128));
  usage->setPalette(purple);
  f.labels[Label::UsageLine] = usage;

  // Search area.
  QGroupBox* g4 = Group(face, "分组框4", 424, 8, 384, 440, "关键字搜索 全集稳定下载");
  QGroupBox* g5 = Group(g4, "分组框5", 8, 15, 368, 145, "功能区");
  Text(g5, "标签11", 16, 20, 128, 16, U("输入搜索的关键字"))->setFont(hei);
  f.texts[TextBox::Keyword] = Edit(g5, "编辑框6", 149, 15, 147, 24);
  c.search = Button(g5, "按钮9", 308, 16, 48, 24, "搜索");
  auto* fields = new QButtonGroup(g5);
  fields->setExclusive(true);
  const struct {
    Radio role;
    const char* name;
    int x, w;
    const char* text;
  } radios[] = {
      {Radio::AllFields, "单选框1", 16, 72, "全部字段"}, {Radio::Title, "单选框2", 88, 48, "标题"},
      {Radio::Teacher, "单选框3", 136, 64, "主讲人"},    {Radio::School, "单选框4", 192, 80, "主讲人单位"},
      {Radio::Subtitles, "单选框5", 272, 56, "字幕"},
  };
  for (const auto& r : radios) {
    QRadioButton* radio = RadioButton(g5, r.name, r.x, 48, r.w, 16, r.text);
    fields->addButton(radio);
    f.radios[r.role] = radio;
  }
  f.radios[Radio::Title]->setChecked(true);
  // At x 0 the caption would start on the group box's frame; flush right it starts clear of it.
  QLabel* seriesDirCaption = Text(g5, "标签9", 0, 69, 72, 16, U("存放目录"));
  seriesDirCaption->setFont(hei);
  seriesDirCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  f.texts[TextBox::SeriesDirectory] = Edit(g5, "编辑框5", 77, 64, 195, 24);
  c.chooseSeriesDir = Button(g5, "按钮8", 284, 64, 64, 24, "选择目录");
  Text(g5, "标签7", 8, 96, 72, 16, U("提示文本："));
  QLabel* progress = NetText(g5, "标签10", 80, 102, 264, 32);
  progress->setWordWrap(true);
  progress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  f.labels[Label::SearchProgress] = progress;
  QLabel* title = NetText(g4, "标签12", 8, 160, 368, 32);
  title->setWordWrap(true);
  f.labels[Label::ResultTitle] = title;
  c.results = Place<QTableWidget>(g4, "超级列表框2", 8, 200, 368, 192);
  SetUpReportList(c.results, ResultColumns(), SongFont(12));
  f.lists[ListControl::SearchResults] = c.results;
  f.labels[Label::ResultCount] = NetText(g4, "标签13", 8, 392, 208, 16);
  c.batchDownload = Button(g4, "按钮1", 224, 392, 152, 24, "下载选中资源");

  QLabel* clear = Text(face, "透明标签1", 810, 0, 48, 24, {});
  clear->setAttribute(Qt::WA_TranslucentBackground);
  clear->setAttribute(Qt::WA_TransparentForMouseEvents);

  // Status bar: one part, empty.
  auto* statusBar = new QStatusBar(window);
  statusBar->setObjectName(U("状态条1"));
  statusBar->setSizeGripEnabled(true);
  auto* statusText = new ElidedLabel(statusBar);
  statusText->setObjectName(QStringLiteral("statusText"));
  statusBar->addWidget(statusText, 1);
  window->setStatusBar(statusBar);
  f.labels[Label::StatusBar] = statusText;
  window->resize(ClientSize(statusBar->sizeHint().height()));
  // The controls sit at fixed places: smaller, the window would cut them.
  window->setMinimumSize(window->size());

  // Pop-up menu of the episode list; the window has no menu bar.
  c.episodeMenu = new QMenu(U("菜单"), window);
  c.episodeMenu->setObjectName(U("菜单"));
  c.copyAddress = c.episodeMenu->addAction(U("复制下载地址"));
  c.copyAddress->setObjectName(U("复制下载地址"));
  c.downloadAgain = c.episodeMenu->addAction(U("重新下载视频"));
  c.downloadAgain->setObjectName(U("重新下载视频"));

  c.clock = new QTimer(window);
  c.clock->setObjectName(U("时钟1"));
  c.clock->setInterval(kStatusClockMs);
  FitCaptions(window);
  return c;
}

}  // namespace lecdl
