// A temporary game folder as the current folder, and a temporary folder in
// place of the executable's for the settings file, both undone at the end.
#pragma once

// lib
#include "paths.h"

// Qt
#include <QDir>
#include <QTemporaryDir>

class GameFolder
{
public:
    GameFolder()
        : m_previousDir(QDir::currentPath())
    {
        QDir::setCurrent(game.path());
        platform::SetExecutableDirForTesting(settings.path());
    }
    ~GameFolder()
    {
        platform::SetExecutableDirForTesting(QString());
        QDir::setCurrent(m_previousDir);
    }
    GameFolder(const GameFolder &) = delete;
    GameFolder &operator=(const GameFolder &) = delete;

    QTemporaryDir game;
    QTemporaryDir settings;

    QString gamePath(const QString &name) const { return game.filePath(name); }
    QString settingsPath() const { return settings.filePath(QStringLiteral("kn3.ini")); }

private:
    QString m_previousDir;
};
