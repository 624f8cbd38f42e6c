// A temporary game folder as the current folder, a temporary folder in
// place of the executable's for the settings file, and a temporary state
// folder for the copies the game folder cannot take, so that no test writes
// into the home of whoever runs it; all undone at the end.
#pragma once

// lib
#include "currentfolder.h"
#include "environment.h"
#include "paths.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

namespace testsupport {

class GameFolder
{
public:
    GameFolder()
    {
        settings::setExecutableFolderForTesting(settings.path());
        environment.set("XDG_STATE_HOME", QFile::encodeName(stateHome()));
    }
    ~GameFolder() { settings::setExecutableFolderForTesting(QString()); }
    GameFolder(const GameFolder &) = delete;
    GameFolder &operator=(const GameFolder &) = delete;

    // What a test changes in the environment besides is undone with the rest.
    EnvironmentScope environment;
    QTemporaryDir game;
    QTemporaryDir settings;
    QTemporaryDir state;

    QString gamePath(const QString &name) const { return game.filePath(name); }
    QString settingsPath() const { return settings.filePath(QStringLiteral("kn3.ini")); }
    // $XDG_STATE_HOME while the folder lasts; made when first needed.
    QString stateHome() const { return state.filePath(QStringLiteral("state")); }

private:
    // Declared after the folders: left before they are removed.
    CurrentFolderScope m_current{game.path()};
};

} // namespace testsupport
