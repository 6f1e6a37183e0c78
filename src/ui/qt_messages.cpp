#include "ui/qt_messages.h"

#include <QtGlobal>

namespace lecdl {

namespace {

QtMessageHandler qtHandler = nullptr;

void Quiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
  if (qtHandler != nullptr) qtHandler(type, context, message);
}

}  // namespace

void QuietQtMessages() {
  if (qEnvironmentVariableIntValue("QT_FORCE_STDERR_LOGGING") != 0) return;
  qtHandler = qInstallMessageHandler(Quiet);
}

}  // namespace lecdl
