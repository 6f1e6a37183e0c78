#pragma once

// A label for texts that come from the network: however long the text, it never widens its
// window. What does not fit its rectangle ends in "…" (on its last line when it wraps), and the
// whole text is its tooltip. Texts are shown as plain text, never as markup.

#include <QLabel>

namespace lecdl {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // Sets the text and, as the tooltip, the whole of it.
  void SetFullText(const QString& text);
  // The text as painted in the current rectangle.
  QString ShownText() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Shows `text` in `label`: through SetFullText when it is an ElidedLabel, else as it is.
void ShowLabelText(QLabel* label, const QString& text);

}  // namespace lecdl
