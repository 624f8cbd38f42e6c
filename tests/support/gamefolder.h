// A temporary game folder as the current folder, and a temporary folder in
// place of the executable's for the settings file, both undone at the end.
#pragma once

// lib
#include "currentfolder.h"
#include "paths.h"

// Qt
#include <QTemporaryDir>

class GameFolder
{
public:
    GameFolder() { platform::SetExecutableDirForTesting(settings.path()); }
    ~GameFolder() { platform::SetExecutableDirForTesting(QString()); }
    GameFolder(const GameFolder &) = delete;
    GameFolder &operator=(const GameFolder &) = delete;

    QTemporaryDir game;
    QTemporaryDir settings;

    QString gamePath(const QString &name) const { return game.filePath(name); }
    QString settingsPath() const { return settings.filePath(QStringLiteral("kn3.ini")); }

private:
    // Declared after the folders: left before they are removed.
    testsupport::CurrentFolderScope m_current{game.path()};
};
