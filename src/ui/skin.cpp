#include "ui/skin.h"

#include <QApplication>
#include <QFile>

#include "app/skin_files.h"
#include "os/path_text.h"
#include "ui/qt_text.h"

namespace lecdl {

namespace {

// The first line of our skin library.
constexpr char kLibraryMark[] = "LECDL-SKIN 1";
// A skin file larger than this is not ours.
constexpr qint64 kMaxSkinBytes = 1 << 20;

bool LibraryIsOurs(const std::filesystem::path& workDir) {
  QFile library(FromNativePath(PathUtf8(workDir / kSkinLibraryFile)));
  if (!library.open(QIODevice::ReadOnly)) return false;
  return library.readLine(64).trimmed() == kLibraryMark;
}

}  // namespace

bool AttachSkin(const std::filesystem::path& workDir) {
  if (!LibraryIsOurs(workDir)) return false;
  QFile skin(FromNativePath(PathUtf8(workDir / kSkinFile)));
  if (!skin.open(QIODevice::ReadOnly) || skin.size() > kMaxSkinBytes) return false;
  qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
  return true;
}

void DetachSkin() { qApp->setStyleSheet(QString()); }

}  // namespace lecdl
