#pragma once

// The fonts the window names, with a stand-in where the named one is not installed.

#include <QFont>
#include <QStringList>

namespace lecdl {

// The first installed family of `families` at `pixelSize`; when none is installed, an installed
// family that covers simplified Chinese takes its place, so the Chinese texts still render.
QFont CjkFont(const QStringList& families, int pixelSize);

QFont HeiFont(int pixelSize);   // 黑体 (SimHei)
QFont SongFont(int pixelSize);  // 宋体 (SimSun)

// Sets the program's fonts once the application exists. When no installed family covers
// simplified Chinese, the fonts shipped in `fontDir` (beside the program in the Windows zip) are
// loaded. On Windows the default font is also named outright: left to itself under Wine, Qt drew
// Latin text in a serif face.
// False when no family covers simplified Chinese even then: every caption would be empty boxes.
bool SetUpApplicationFonts(const QString& fontDir);

// What the window says, once, when it has no font for Chinese (in English, which any font shows).
QString NoChineseFontNotice();

}  // namespace lecdl
