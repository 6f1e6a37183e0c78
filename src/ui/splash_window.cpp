#include "ui/splash_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "ui/pictures.h"

namespace lecdl {

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("SplashWindow"));
  setFixedSize(124, 124);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  auto* picture = new QLabel(this);
  picture->setObjectName(QString::fromUtf8("图片框3"));
  picture->setGeometry(-2, -2, 128, 128);
  picture->setPixmap(SplashPicture());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
}

}  // namespace lecdl
