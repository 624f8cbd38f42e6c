// A temporary game folder as the current folder, a temporary folder in
// place of the executable's for the settings file, and a temporary state
// folder for the copies the game folder cannot take, so that no test writes
// into the home of whoever runs it; all undone at the end.
#pragma once

// lib
#include "currentfolder.h"
#include "paths.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

class GameFolder
{
public:
    GameFolder()
        : m_previousStateHome(qgetenv("XDG_STATE_HOME"))
    {
        platform::setExecutableDirForTesting(settings.path());
        qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome()));
    }
    ~GameFolder()
    {
        if (m_previousStateHome.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", m_previousStateHome);
        platform::setExecutableDirForTesting(QString());
    }
    GameFolder(const GameFolder &) = delete;
    GameFolder &operator=(const GameFolder &) = delete;

    QTemporaryDir game;
    QTemporaryDir settings;
    QTemporaryDir state;

    QString gamePath(const QString &name) const { return game.filePath(name); }
    QString settingsPath() const { return settings.filePath(QStringLiteral("kn3.ini")); }
    // $XDG_STATE_HOME while the folder lasts; made when first needed.
    QString stateHome() const { return state.filePath(QStringLiteral("state")); }

private:
    QByteArray m_previousStateHome;
    // Declared after the folders: left before they are removed.
    testsupport::CurrentFolderScope m_current{game.path()};
};
