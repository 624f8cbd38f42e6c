// The command line, velmora [FOLDER | FILE]: read once, before any window
// exists, so that --help and --version need no display; its texts are
// written when asked for, once the translations are loaded.
// A folder is the game folder; a save file or the catalog, as a file
// manager hands it over, stands for the folder that holds it; any other
// file is refused. The game folder becomes the current folder, where the
// slots and the catalog are looked up, exactly as if the program had been
// started there. Paths are bytes: a folder's name need not be UTF-8.
#pragma once

// Qt
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// Std
#include <functional>

namespace app {

struct StartRequest
{
    enum class Action { Start, PrintHelp, PrintVersion, Refuse };

    Action action = Action::Start;
    // Start: the folder to work in, as given; empty keeps the current folder.
    QByteArray gameFolder;
    // PrintHelp, PrintVersion: what to print; Refuse: why, naming the path.
    // In the run's language, where asked for after it is loaded.
    std::function<QString()> text = [] { return QString(); };
};

// The exit code of a start refused for its command line.
inline constexpr int ExitBadCommandLine = 2;

// `arguments` as the program received them, its own name first.
[[nodiscard]] StartRequest readCommandLine(const QByteArrayList &arguments);

// Makes the game folder the current folder. Empty when done, else why not.
[[nodiscard]] QString enterGameFolder(const QByteArray &folder);

} // namespace app
