#include "ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

namespace lecdl {

namespace {

QString ChineseStandIn() {
  const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  // A proportional sans face looks closest to the dialog fonts of the original layout.
  for (const QString& family : chinese) {
    if (family.contains(QStringLiteral("Hei")) && !family.contains(QStringLiteral("Mono"))) return family;
  }
  return chinese.isEmpty() ? QString() : chinese.front();
}

}  // namespace

QFont CjkFont(const QStringList& families, int pixelSize) {
  const QStringList installed = QFontDatabase::families();
  QString family;
  for (const QString& wanted : families) {
    if (installed.contains(wanted, Qt::CaseInsensitive)) {
      family = wanted;
      break;
    }
  }
  if (family.isEmpty()) family = ChineseStandIn();
  QFont font;
  if (!family.isEmpty()) font.setFamily(family);
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Normal);
  return font;
}

QFont HeiFont(int pixelSize) { return CjkFont({QStringLiteral("SimHei"), QStringLiteral("黑体")}, pixelSize); }

QFont SongFont(int pixelSize) {
  return CjkFont({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun")}, pixelSize);
}

bool SetUpApplicationFonts(const QString& fontDir) {
  if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty()) {
    const QDir dir(fontDir);
    for (const QString& name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.ttc"), QStringLiteral("*.otf")},
                                             QDir::Files, QDir::Name)) {
      QFontDatabase::addApplicationFont(dir.filePath(name));
    }
  }
#ifdef Q_OS_WIN
  // Sans faces first (Windows' own, then Wine's), the Chinese stand-in last for the glyphs they lack.
  QStringList families = {QStringLiteral("Segoe UI"), QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Tahoma")};
  const QString chinese = ChineseStandIn();
  if (!chinese.isEmpty()) families.append(chinese);
  QFont font = QApplication::font();
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
#endif
  return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty();
}

QString NoChineseFontNotice() {
  return QStringLiteral(
      "lecdl-qt: no installed font covers Chinese, so the window's captions show as empty boxes; "
      "install one (Debian: fonts-wqy-microhei or fonts-noto-cjk) and start again");
}

}  // namespace lecdl
