// The folders the copies made before a save go to, as a test finds them:
// velmora-backup in the game folder, or the game folder's own folder below
// the state folder when the game folder cannot take a copy.
#pragma once

// lib
#include "copynames.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace testsupport {

inline const QString BackupFolderName = QStringLiteral("velmora-backup");

// Every entry of a folder of copies by name, hidden ones, links and special
// files included, so that leftovers and strays show too; empty when there
// is no such folder.
[[nodiscard]] inline QStringList backupFolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Where the copies of `gameFolder` go below the state folder `stateHome`
// ($XDG_STATE_HOME): the game folder's canonical path, escaped, names it.
[[nodiscard]] inline QString stateBackupFolder(const QString &stateHome, const QString &gameFolder)
{
    const QByteArray game = QFile::encodeName(QFileInfo(gameFolder).canonicalFilePath());
    return stateHome + QStringLiteral("/velmora/backups/")
        + QFile::decodeName(QByteArray::fromStdString(savegame::escapedFolderName(game.toStdString())));
}

} // namespace testsupport
