// The bench's game folder: the demo folder that velmora-demo writes, in a
// temporary directory that is the current one while the bench runs, with a
// settings folder of its own in place of the executable's.
#pragma once

// lib
#include "paths.h"

// Qt
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class BenchGame
{
public:
    BenchGame()
        : m_previousDir(QDir::currentPath())
    {
        QProcess demo;
        demo.setStandardOutputFile(QProcess::nullDevice());
        demo.start(QStringLiteral(VELMORA_DEMO), {game.path()});
        ready = game.isValid() && settings.isValid() && demo.waitForFinished()
            && demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0;
        QDir::setCurrent(game.path());
        settings::setExecutableFolderForTesting(settings.path());
    }
    BenchGame(const BenchGame &) = delete;
    BenchGame &operator=(const BenchGame &) = delete;
    ~BenchGame()
    {
        settings::setExecutableFolderForTesting(QString());
        QDir::setCurrent(m_previousDir);
    }

    QTemporaryDir game;
    QTemporaryDir settings;
    bool ready = false;

private:
    QString m_previousDir;
};

// The demo's slot 9 holds a party of six: every member can be shown and saved.
inline constexpr int BenchSlot = 9;
inline constexpr const char *BenchSlotFile = "konung3.sa9";
