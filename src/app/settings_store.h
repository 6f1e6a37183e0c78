#pragma once

// Storing one setting in the settings file, as both faces do: the window's "选择目录" and the
// command line's `config set`.

#include <filesystem>
#include <string>

#include "app/settings_table.h"
#include "os/file_io.h"

namespace lecdl {

// Writes `text` (GBK, the file's own texts) as the value of `key` into the file at `settingsPath`,
// changing only that line and keeping the file's encoding; the file is rewritten in place (see
// IniFile::Save), so a failed write leaves it as it was. The user's own settings file is made on
// the first stored value, its folder with it; a portable or named file's folder is not ours to
// make. A value with CR or LF is refused with nothing written (the caller says so first).
WriteResult StoreSetting(const std::filesystem::path& settingsPath, const SettingKey& key, const std::string& text);

}  // namespace lecdl
