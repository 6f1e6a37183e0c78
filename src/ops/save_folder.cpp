#include "ops/save_folder.h"

#include <filesystem>
#include <system_error>

#include "os/path_text.h"

namespace lecdl {

bool ReadySaveFolder(FormPort& form, TextBox box, bool lookOnly) {
  const std::string text = form.Text(box);
  if (text.empty()) {
    form.Events().Tell({NoticeKind::NoSaveFolder, {}, {}, 0});
    return false;
  }
  const std::filesystem::path folder = TextPath(text);
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  const bool missing = !std::filesystem::exists(std::filesystem::symlink_status(folder, error));
  if (missing && lookOnly) return true;
  if (missing) std::filesystem::create_directories(folder, error);
  if (missing && !error && std::filesystem::is_directory(folder, error)) {
    form.Events().Tell({NoticeKind::SaveFolderMade, text, {}, 0});
    return true;
  }
  const Cause why = error ? SystemCause(error.message()) : SystemCause("Not a directory");
  form.Events().Tell({NoticeKind::SaveFolderUnusable, {}, Cause(CauseCode::CannotMakeFolder, {PathUtf8(folder)}, why), 0});
  return false;
}

}  // namespace lecdl
