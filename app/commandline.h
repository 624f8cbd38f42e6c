// The command line, velmora [FOLDER | FILE]: read before any window or
// application object exists, so that --help and --version need no display.
// A folder is the game folder; a file (a save file or the catalog, as a
// file manager hands it over) stands for the folder that holds it. The
// game folder becomes the current folder, where the slots and the catalog
// are looked up, exactly as if the program had been started there.
#pragma once

// Qt
#include <QString>
#include <QStringList>

struct StartRequest
{
    enum class Action { Start, PrintHelp, PrintVersion, Refuse };

    Action action = Action::Start;
    // Start: the folder to work in; empty keeps the current folder.
    QString gameFolder;
    // PrintHelp, PrintVersion: what to print; Refuse: why, naming the path.
    QString text;
};

// The exit code of a start refused for its command line.
inline constexpr int ExitBadCommandLine = 2;

// `arguments` as the program received them, its own name first.
[[nodiscard]] StartRequest ReadCommandLine(const QStringList &arguments);

// Makes the game folder the current folder. Empty when done, else why not.
[[nodiscard]] QString EnterGameFolder(const QString &folder);
