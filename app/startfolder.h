// The game folder of a start without one: the working folder if it holds
// the game, as always; else the folder used last, if it still does; else
// the one folder the search finds (gamefolders.h), or the one the player
// picks from those found; else a folder the player chooses in Qt's folder
// dialog. Cancelling leaves the working folder. The folder used last is
// kept in the settings file beside the editor's setting, under a section of
// its own, as bytes.
#pragma once

// Std
#include <optional>
#include <string>

class QWidget;

namespace app {

// The folder used last as stored; none when nothing usable is stored.
[[nodiscard]] std::optional<std::string> rememberedGameFolder();

// Stores the folder as the one used last, unless it is already. Raises
// settings::IniWriteError.
void rememberGameFolder(const std::string &folder);

// Where to work when no folder was given, by the order above: the folder
// to enter, or none to stay in the working folder. May show a dialog.
[[nodiscard]] std::optional<std::string> chooseGameFolder();

// The folder the player chooses in Qt's folder dialog, which says that it
// shows no folder whose name is not UTF-8; none when cancelled.
[[nodiscard]] std::optional<std::string> askForGameFolder(QWidget *parent = nullptr);

} // namespace app
