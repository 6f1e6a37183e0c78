#include "ui/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include "ui/fonts.h"

namespace lecdl {

namespace {

const QColor kInk(40, 60, 110);
const QColor kAccent(60, 90, 150);
const QColor kPale(225, 235, 250);

// Leaves the painter as it found it: a brush left behind would fill the next outline drawn.
void DrawPlaySign(QPainter& painter, const QRectF& box) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(kAccent);
  const QPointF play[] = {box.topLeft(), box.bottomLeft(), {box.right(), box.center().y()}};
  painter.drawPolygon(play, 3);
  painter.restore();
}

}  // namespace

QPixmap Badge() {
  QPixmap pixmap(88, 31);
  pixmap.fill(QColor(240, 240, 240));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kAccent, 1));
  painter.setBrush(kPale);
  painter.drawRoundedRect(QRectF(0.5, 0.5, 87, 30), 5, 5);
  DrawPlaySign(painter, QRectF(9, 8, 13, 15));
  QFont font;
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(kInk);
  painter.drawText(QRect(26, 0, 60, 31), Qt::AlignCenter, QStringLiteral("lecdl"));
  return pixmap;
}

QPixmap SplashPicture() {
  QPixmap pixmap(128, 128);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // A screen with a play sign over a download arrow; the outer two pixels are cut off by the
  // window, so everything stays inside them.
  QLinearGradient sky(0, 10, 0, 90);
  sky.setColorAt(0, kPale);
  sky.setColorAt(1, QColor(190, 210, 240));
  painter.setPen(QPen(kAccent, 3));
  painter.setBrush(sky);
  painter.drawRoundedRect(QRectF(16, 14, 96, 66), 8, 8);
  DrawPlaySign(painter, QRectF(54, 31, 26, 32));
  painter.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(64, 86), QPointF(64, 108));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  const QPointF head[] = {{50, 104}, {78, 104}, {64, 118}};
  painter.drawPolygon(head, 3);
  return pixmap;
}

QPixmap UpdateBackground() {
  QPixmap pixmap(352, 272);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 352, 0);
  band.setColorAt(0, kAccent);
  band.setColorAt(1, QColor(110, 150, 210));
  painter.fillRect(QRect(0, 0, 352, 52), band);
  DrawPlaySign(painter, QRectF(18, 14, 20, 24));
  QFont font = HeiFont(18);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(48, 0, 290, 52), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8("发现新版本"));
  painter.setPen(QPen(QColor(200, 210, 225), 1));
  painter.drawRect(QRectF(0.5, 0.5, 344, 267));
  painter.fillRect(QRect(1, 218, 343, 49), QColor(244, 246, 250));
  return pixmap;
}

QPixmap UpdateButtonFace(const QString& caption) {
  QPixmap pixmap(98, 25);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(kAccent);
  painter.drawRoundedRect(QRectF(0.5, 0.5, 97, 24), 4, 4);
  painter.setFont(HeiFont(13));
  painter.setPen(Qt::white);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, caption);
  return pixmap;
}

}  // namespace lecdl
