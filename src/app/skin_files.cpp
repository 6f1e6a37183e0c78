#include "app/skin_files.h"

#include <system_error>

#include "os/file_io.h"

namespace lecdl {

namespace {

constexpr std::string_view kStyleSheet = R"css(/* lecdl skin 1 */
QWidget {
  background-color: #f4f6f8;
  color: #1f2a36;
}
QPushButton {
  background-color: #2f6fa8;
  color: #ffffff;
  border: 1px solid #245a8a;
  border-radius: 3px;
  padding: 3px 10px;
}
QPushButton:hover { background-color: #3a82c4; }
QPushButton:pressed { background-color: #245a8a; }
QPushButton:disabled { background-color: #b7c3cf; border-color: #a5b2bf; }
/* The keyboard focus: a wider amber frame, the padding less by as much so the caption stays put. */
QPushButton:focus { border: 2px solid #f0b429; padding: 2px 9px; }
QLineEdit, QTextEdit, QPlainTextEdit {
  background-color: #ffffff;
  border: 1px solid #b7c3cf;
  border-radius: 2px;
  padding: 1px 3px;
}
QLineEdit:focus, QTextEdit:focus { border-color: #2f6fa8; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled { background-color: #eef2f6; color: #8a96a3; }
QGroupBox {
  border: 1px solid #c8d2dc;
  border-radius: 4px;
  margin-top: 8px;
}
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #2f6fa8; }
QTreeView, QTableView, QListView {
  background-color: #ffffff;
  alternate-background-color: #eef2f6;
  selection-background-color: #2f6fa8;
  selection-color: #ffffff;
  gridline-color: #d5dde5;
}
QHeaderView::section {
  background-color: #e3e9ef;
  border: 0;
  border-right: 1px solid #c8d2dc;
  padding: 2px 4px;
}
QStatusBar { background-color: #e3e9ef; color: #3d4a57; }
QMenu { background-color: #ffffff; border: 1px solid #b7c3cf; }
QMenu::item:selected { background-color: #2f6fa8; color: #ffffff; }
QMenu::item:disabled, QMenu::item:disabled:selected { background-color: #ffffff; color: #a5b2bf; }
/* Controls with colours of their own keep them under the skin. */
QTableView#超级列表框1, QTableView#超级列表框2 {
  background-color: rgb(192, 192, 192);
  alternate-background-color: rgb(192, 192, 192);
  color: #000000;
}
QLabel#标签5 { color: rgb(128, 0, 128); }
QLabel#当前的版本信息 { color: rgb(0, 128, 0); background-color: #ffffff; }
QPlainTextEdit#编辑框1 { background-color: rgb(236, 236, 236); border: 1px solid #808080; }
)css";

constexpr std::string_view kLibrary =
    "LECDL-SKIN 1\n"
    "name=lecdl\n"
    "accent=#2f6fa8\n"
    "background=#f4f6f8\n"
    "text=#1f2a36\n"
    "font=WenQuanYi Micro Hei\n"
    "stylesheet=Skin/1.she\n";

}  // namespace

std::string_view SkinStyleSheet() { return kStyleSheet; }
std::string_view SkinLibraryBytes() { return kLibrary; }

void PrepareSkinFiles(const std::filesystem::path& workDir, bool rewriteSkinFile) {
  std::error_code error;
  const auto folder = workDir / kSkinFolder;
  const auto library = workDir / kSkinLibraryFile;
  const auto skin = workDir / kSkinFile;
  if (!std::filesystem::exists(folder, error)) std::filesystem::create_directory(folder, error);
  if (!std::filesystem::exists(library, error) || !std::filesystem::exists(skin, error)) {
    WriteWholeFile(library, kLibrary);
    WriteWholeFile(skin, kStyleSheet);
  }
  if (rewriteSkinFile) WriteWholeFile(skin, kStyleSheet);
}

}  // namespace lecdl
