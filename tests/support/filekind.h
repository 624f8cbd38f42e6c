// What a test puts at the name of a file the library opens, for rows that
// set a refusal beside an open. A file is handed to the user the
// unprivileged child runs as, so that only its mode bits can stop it.
#pragma once

// lib
#include "files.h"
#include "unprivileged.h"

// Qt
#include <QDir>
#include <QFile>
#include <QMetaType>

// POSIX
#include <sys/stat.h>

namespace testsupport {

enum class FileKind {
    Missing,
    Folder,    // a folder in the file's place
    Empty,     // no bytes, mode 0644
    Writable,  // the content, mode 0644
    ReadOnly,  // the content, mode 0444
    WriteOnly, // the content, mode 0222
};

[[nodiscard]] inline bool makeFileKind(FileKind kind, const QString &path, const QByteArray &content)
{
    QByteArray bytes = content;
    mode_t mode = 0644;
    switch (kind) {
    case FileKind::Missing: return true;
    case FileKind::Folder: return QDir().mkdir(path);
    case FileKind::Empty: bytes.clear(); break;
    case FileKind::Writable: break;
    case FileKind::ReadOnly: mode = 0444; break;
    case FileKind::WriteOnly: mode = 0222; break;
    }
    return writeFile(path, bytes) && testsupport::giveToChildUser(path)
        && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::FileKind)
