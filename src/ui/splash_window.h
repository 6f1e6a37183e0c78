#pragma once

// The splash: a 124 × 124 borderless white window, centred on the screen, whose whole face is the
// picture 图片框3 (128 × 128 at (-2, -2), so its outer two pixels are cut off).

#include <QWidget>

namespace lecdl {

class SplashWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SplashWindow(QWidget* parent = nullptr);
};

}  // namespace lecdl
