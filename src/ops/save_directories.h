#pragma once

// The two remembered save directories: section PZXM of the settings file, key LJ for episode
// downloads (编辑框1) and LJ1 for series downloads (编辑框5). Values are GBK (GB18030 for a
// folder outside GBK, see path_text.h).

#include <filesystem>
#include <string>

#include "ops/form.h"

namespace lecdl {


// Fills both boxes from the file; a missing file, section or key gives an empty box. Creates
// nothing.
void ReadSettings(FormPort& form, const std::filesystem::path& settingsPath);

// What became of a "选择目录" click.
struct DirectoryChoice {
  enum class Kind {
    Stored,      // in the box and in the file
    Cancelled,   // no folder chosen: box and file as they were
    LineBreak,   // a name with CR or LF: refused, box and file as they were, the user told
    WriteFailed  // in the box for this run, but not in the file; the user told the cause
  } kind = Kind::Cancelled;
  std::string cause;  // WriteFailed: the OS error with the path (native text)
};

// "选择目录": the folder picker's choice goes into the box and the key. A cancelled picker
// changes nothing. A refusal or a failed write is shown to the user with a message box.
DirectoryChoice ChooseEpisodeDirectory(FormPort& form, const std::filesystem::path& settingsPath);
DirectoryChoice ChooseSeriesDirectory(FormPort& form, const std::filesystem::path& settingsPath);

// The messages of those two cases (GBK).
std::string LineBreakInFolderMessage();
std::string SettingsNotSavedMessage(const std::string& cause);

}  // namespace lecdl
