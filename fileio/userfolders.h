#pragma once

// Std
#include <string>
#include <string_view>

namespace fileio {

// The user's home folder: $HOME where it is an absolute path, else the one
// the password database gives the effective user; empty when neither does.
[[nodiscard]] std::string homeFolder();

// A base folder of the user's by the XDG rules: the variable where it holds
// an absolute path (a relative one is to be ignored), else `belowHome` in
// the home folder; empty without a home folder.
[[nodiscard]] std::string xdgFolder(const char *variable, std::string_view belowHome);

// $XDG_CONFIG_HOME, by default ~/.config.
[[nodiscard]] inline std::string configHome()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

// $XDG_STATE_HOME, by default ~/.local/state.
[[nodiscard]] inline std::string stateHome()
{
    return xdgFolder("XDG_STATE_HOME", ".local/state");
}

} // namespace fileio
