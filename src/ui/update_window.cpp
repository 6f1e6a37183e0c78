#include "ui/update_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "app/update_source.h"
#include "ui/fade.h"
#include "ui/fonts.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"
#include "ui/skin.h"

namespace lecdl {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QPushButton* PictureButton(QWidget* parent, const char* name, const char* caption, int left) {
  auto* button = new QPushButton(parent);
  button->setObjectName(U(name));
  button->setGeometry(left, 231, 98, 25);
  button->setFlat(true);
  button->setIcon(UpdateButtonFace(U(caption)));
  button->setIconSize(QSize(98, 25));
  button->setAccessibleName(U(caption));
  button->setCursor(Qt::PointingHandCursor);
  // A picture button is never the default: Return is the notice's own key (see keyPressEvent).
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

UpdateWindow::UpdateWindow(UpdateDecision decision, std::shared_ptr<Desktop> desktop, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      decision_(std::move(decision)),
      desktop_(std::move(desktop)) {
  setObjectName(QStringLiteral("UpdateWindow"));
  setFixedSize(345, 268);
  setModal(true);

  auto* face = new QLabel(this);
  face->setObjectName(U("图片框1"));
  face->setGeometry(0, 0, 352, 272);
  face->setPixmap(UpdateBackground());

  versions_ = new QLabel(face);
  versions_->setObjectName(U("当前的版本信息"));
  versions_->setGeometry(16, 64, 312, 16);
  versions_->setAutoFillBackground(true);
  QPalette green = versions_->palette();
  green.setColor(QPalette::WindowText, QColor(0, 128, 0));
  green.setColor(QPalette::Window, Qt::white);
  versions_->setPalette(green);

  notes_ = new QPlainTextEdit(face);
  notes_->setObjectName(U("编辑框1"));
  notes_->setGeometry(11, 80, 324, 128);
  notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  notes_->setReadOnly(true);
  notes_->setFont(HeiFont(16));
  notes_->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: rgb(236, 236, 236); border: 1px solid gray; }"));

  download_ = PictureButton(face, "立即下载最新版", "立即下载最新版", 208);
  skip_ = PictureButton(face, "图形按钮1", "跳过此版本", 36);
  connect(download_, &QPushButton::clicked, this, &UpdateWindow::DownloadNewest);
  connect(skip_, &QPushButton::clicked, this, &UpdateWindow::SkipUpdate);
}

UpdateOutcome UpdateWindow::Run(const std::filesystem::path& workDir) {
  AttachSkin(workDir);
  versions_->setText(FromGbk(decision_.versionLabel));
  notes_->setPlainText(FromGbk(decision_.notes));
  setEnabled(false);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect whole = screen->geometry();
    move(whole.x() + whole.width() - width(), whole.y() + whole.height() - height() - 30);
  }
  outcome_ = UpdateOutcome::End;
  FadeIn(*this, kFadeStepMs);
  setEnabled(true);
  exec();
  return outcome_;
}

void UpdateWindow::DownloadNewest() {
  // The buttons stay off while the notice fades out: a second click would open the page twice.
  download_->setEnabled(false);
  skip_->setEnabled(false);
  FadeOut(*this, kFadeStepMs);
  const QString page = FromGbk(decision_.info.page);
  // The update source is not to be trusted with the desktop's opener: only a web page goes there.
  if (!page.isEmpty() && !IsWebPageAddress(decision_.info.page)) {
    desktop_->Message(this, U("新版本的下载页地址不是网页，没有打开：") + page, U("提示"), false);
  } else if (!desktop_->Open(QUrl(page)) && !page.isEmpty()) {
    desktop_->Message(this, U("没有能打开网页的程序，新版本的下载页是：") + page, U("提示"), false);
  }
  Leave(UpdateOutcome::End);
}

void UpdateWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // As the skip button where the update may be skipped; a mandatory one is left only by a
      // button, never by a stray key.
      event->accept();
      if (decision_.kind != UpdateKind::Mandatory && skip_->isEnabled()) SkipUpdate();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void UpdateWindow::SkipUpdate() {
  skip_->setEnabled(false);
  if (decision_.kind == UpdateKind::Mandatory) {
    // Cancel leaves the skip button disabled: only the download or closing remains.
    if (!desktop_->Message(this, FromGbk(MandatoryUpdateMessage()), U("提示"), true, MessageIcon::Question)) return;
    FadeOut(*this, kFadeStepMs);
    Leave(UpdateOutcome::End);
    return;
  }
  FadeOut(*this, kFadeStepMs);
  Leave(UpdateOutcome::GoOn);
}

void UpdateWindow::Leave(UpdateOutcome outcome) {
  outcome_ = outcome;
  done(outcome == UpdateOutcome::GoOn ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace lecdl
