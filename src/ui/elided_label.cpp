#include "ui/elided_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace lecdl {

namespace {

// Line ends as QTextLayout breaks at them; a lone "\r" shows as nothing.
QString WithLineSeparators(QString text) {
  text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  text.remove(QLatin1Char('\r'));
  return text;
}

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void ElidedLabel::SetFullText(const QString& text) {
  setText(text);
  setToolTip(text);
}

QString ElidedLabel::ShownText() const {
  const QRect area = contentsRect();
  const QFontMetrics metrics = fontMetrics();
  const QString text = WithLineSeparators(this->text());
  if (!wordWrap()) {
    QString flat = text;
    flat.replace(QChar::LineSeparator, QLatin1Char(' '));
    return metrics.elidedText(flat, Qt::ElideRight, area.width());
  }
  const int maxLines = std::max(1, area.height() / std::max(1, metrics.lineSpacing()));
  QTextLayout layout(text, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(area.width());
    if (lines.size() + 1 == maxLines) {
      // The last line that fits takes the rest of the text, cut with "…" where it overflows.
      QString rest = text.mid(line.textStart());
      if (rest.endsWith(QChar::LineSeparator)) rest.chop(1);
      rest.replace(QChar::LineSeparator, QLatin1Char(' '));
      lines << metrics.elidedText(rest, Qt::ElideRight, area.width());
      break;
    }
    QString part = text.mid(line.textStart(), line.textLength());
    if (part.endsWith(QChar::LineSeparator)) part.chop(1);
    lines << part;
  }
  layout.endLayout();
  return lines.join(QLatin1Char('\n'));
}

QSize ElidedLabel::minimumSizeHint() const {
  // Width 0: the text is cut to the room it gets, it never asks for more.
  const QMargins margins = contentsMargins();
  return {margins.left() + margins.right(), fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::sizeHint() const { return minimumSizeHint(); }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                        foregroundRole());
}

void ShowLabelText(QLabel* label, const QString& text) {
  if (auto* elided = qobject_cast<ElidedLabel*>(label)) {
    elided->SetFullText(text);
  } else {
    label->setText(text);
  }
}

}  // namespace lecdl
