#pragma once

// Qt's own texts in Chinese: the buttons of message boxes ("确定"), the file and folder dialogs.
// The window's own texts are Chinese, so it always speaks Chinese, whatever the locale.

#include <QCoreApplication>

namespace lecdl {

// Installs Qt's Chinese translation into `app`: the one beside the program (translations/, as
// the Windows zip ships it) or else the system's (Debian: qt6-translations-l10n). False when
// neither is there; Qt's texts stay English then.
bool LoadQtChinese(QCoreApplication& app);

}  // namespace lecdl
