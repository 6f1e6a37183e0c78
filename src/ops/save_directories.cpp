#include "ops/save_directories.h"

#include "app/ini_file.h"
#include "app/settings_store.h"
#include "app/settings_table.h"
#include "os/path_text.h"
#include "text/cause_text.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

void Tell(FormPort& form, const std::string& text) {
  form.ShowMessage(text, Utf8ToGbk("提示"), MessageButtons::Ok);
}

DirectoryChoice ChooseDirectory(FormPort& form, const std::filesystem::path& settingsPath, TextBox box,
                                const SettingKey& key) {
  static const std::string kTitle = Utf8ToGbk("选择要保存到的文件夹");
  const std::optional<std::string> folder = form.PickFolder(kTitle);
  // A picker closed without a folder keeps what the box had: the box is what downloads read.
  if (!folder || folder->empty()) return {DirectoryChoice::Kind::Cancelled, {}};
  if (folder->find_first_of("\r\n") != std::string::npos) {
    Tell(form, LineBreakInFolderMessage());
    return {DirectoryChoice::Kind::LineBreak, {}};
  }
  const std::string text = PathText(*folder);
  form.SetText(box, text);

  const std::string cause = StoreSetting(settingsPath, key, text).cause;
  if (!cause.empty()) {
    Tell(form, SettingsNotSavedMessage(cause));
    return {DirectoryChoice::Kind::WriteFailed, cause};
  }
  return {DirectoryChoice::Kind::Stored, {}};
}

}  // namespace

std::string LineBreakInFolderMessage() { return Utf8ToGbk("目录名含有换行符，无法保存！"); }

std::string SettingsNotSavedMessage(const std::string& cause) {
  // The system's words for the error in the window's language; the path as it is.
  return Utf8ToGbk("目录保存失败：") + PathText(CauseWords(SystemCause(cause), Language::Chinese));
}

void ReadSettings(FormPort& form, const std::filesystem::path& settingsPath) {
  const IniFile ini = IniFile::Load(settingsPath);
  form.SetText(TextBox::EpisodeDirectory, ReadSetting(ini, kEpisodeDirectoryKey));
  form.SetText(TextBox::SeriesDirectory, ReadSetting(ini, kSeriesDirectoryKey));
}

DirectoryChoice ChooseEpisodeDirectory(FormPort& form, const std::filesystem::path& settingsPath) {
  return ChooseDirectory(form, settingsPath, TextBox::EpisodeDirectory, kEpisodeDirectoryKey);
}

DirectoryChoice ChooseSeriesDirectory(FormPort& form, const std::filesystem::path& settingsPath) {
  return ChooseDirectory(form, settingsPath, TextBox::SeriesDirectory, kSeriesDirectoryKey);
}

}  // namespace lecdl
