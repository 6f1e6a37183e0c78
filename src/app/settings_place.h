#pragma once

// Which settings file a program reads, decided alike for the command line and the window.

#include <filesystem>
#include <optional>
#include <string>

namespace lecdl {

// The user's own settings file. POSIX systems: $XDG_CONFIG_HOME/lecdl/ini.ini, or
// $HOME/.config/lecdl/ini.ini when that variable is unset or not absolute (as the XDG rules say).
// Windows: %APPDATA%\lecdl\ini.ini. Empty when nothing gives a place.
std::filesystem::path UserSettingsPath();

// The window's own working folder, where it keeps its skin files when started from the desktop
// menu (not the user's home). POSIX systems: $XDG_DATA_HOME/lecdl, or $HOME/.local/share/lecdl
// when that variable is unset or not absolute. Windows: %LOCALAPPDATA%\lecdl. Empty when nothing
// gives a place.
std::filesystem::path UserDataFolder();

// The user's settings file as --help and messages name it: "~/.config/lecdl/ini.ini" on POSIX
// systems, "%APPDATA%\lecdl\ini.ini" on Windows.
const char* UserSettingsPlace();
// The variable that place hangs on, named when it is unset: HOME, or APPDATA on Windows.
const char* UserSettingsVariable();

// Why a settings file is the one in use.
enum class SettingsSource {
  Named,          // --config
  Portable,  // ini.ini beside the program exists (or no user's place is known)
  User,      // the user's own file (UserSettingsPath), which need not exist yet
};

struct SettingsChoice {
  std::filesystem::path path;
  SettingsSource source = SettingsSource::User;
};

// The file named by --config (`config`, nullopt when not given), which must exist; else the
// portable ini.ini beside the program when it exists (on Windows too, whether or not the program's
// folder takes files); else the user's file, which need not exist yet (the window creates it,
// with its folder, when it first stores a folder). Nothing, with a
// message in `error`, for a named file that is not there.
std::optional<std::filesystem::path> ChooseSettingsPath(const std::optional<std::string>& config,
                                                        std::string& error);
// The same choice with the reason for it.
std::optional<SettingsChoice> ChooseSettings(const std::optional<std::string>& config, std::string& error);

// The last two steps of that choice, with the places given.
std::filesystem::path PortableOrUserSettings(const std::filesystem::path& portable, const std::filesystem::path& user);

}  // namespace lecdl
