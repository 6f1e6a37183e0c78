#include "ui/qt_text.h"

#include <QFile>

#include "text/encoding.h"

namespace lecdl {

QString FromGbk(std::string_view gbk) { return QString::fromStdString(GbkToUtf8(gbk)); }

std::string ToGbk(const QString& text) { return Utf8ToGbk(text.toStdString()); }

// The core's native path strings are UTF-8 on Windows too (os/path_text.h), where QFile's names
// would be in the ANSI code page.
#if defined(Q_OS_WIN)
QString FromNativePath(const std::string& path) { return QString::fromStdString(path); }

std::string ToNativePath(const QString& path) { return path.toStdString(); }
#else
QString FromNativePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string ToNativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }
#endif

}  // namespace lecdl
