#pragma once

// Which settings file a program reads, decided alike for the command line and the window.

#include <filesystem>
#include <optional>
#include <string>

namespace lecdl {

// $XDG_CONFIG_HOME/lecdl/ini.ini, or $HOME/.config/lecdl/ini.ini when that variable is unset or
// not absolute (as the XDG rules say); empty when neither gives a place.
std::filesystem::path UserSettingsPath();

// The file named by --config (`config`, nullopt when not given), which must exist; else the
// portable ini.ini beside the program when it exists; else the user's file, which need not exist
// yet (the window creates it, with its folder, when it first stores a folder). Nothing, with a
// message in `error`, for a named file that is not there.
std::optional<std::filesystem::path> ChooseSettingsPath(const std::optional<std::string>& config,
                                                        std::string& error);

// The last two steps of that choice, with the places given.
std::filesystem::path PortableOrUserSettings(const std::filesystem::path& portable, const std::filesystem::path& user);

}  // namespace lecdl
