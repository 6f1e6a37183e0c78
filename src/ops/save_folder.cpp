#include "ops/save_folder.h"

#include <filesystem>

#include "os/file_io.h"
#include "os/path_text.h"

namespace lecdl {

bool ReadySaveFolder(FormPort& form, TextBox box, bool lookOnly) {
  const std::string text = form.Text(box);
  if (text.empty()) {
    form.Events().Tell({NoticeKind::NoSaveFolder, {}, {}, 0});
    return false;
  }
  const std::filesystem::path folder = TextPath(text);
  if (IsFolder(folder)) return true;
  const bool missing = WhatIsAt(folder) == NameHolds::Nothing;
  if (missing && lookOnly) return true;
  std::string made;
  if (missing && MakeFolders(folder, made)) {
    form.Events().Tell({NoticeKind::SaveFolderMade, text, {}, 0});
    return true;
  }
  const Cause why = SystemCause(missing ? made : "Not a directory");
  form.Events().Tell({NoticeKind::SaveFolderUnusable, {}, Cause(CauseCode::CannotMakeFolder, {PathUtf8(folder)}, why), 0});
  return false;
}

}  // namespace lecdl
