#pragma once

// The program's own pictures, drawn at run time: the badge of the main window, the splash, and
// the face and buttons of the update window.

#include <QPixmap>
#include <QString>

namespace lecdl {

QPixmap Badge();                                     // 88 × 31, 图片框1 of the main window
QPixmap SplashPicture();                             // 128 × 128, no text
QPixmap UpdateBackground();                          // 352 × 272
QPixmap UpdateButtonFace(const QString& caption);    // 98 × 25

}  // namespace lecdl
