// Whole-file reads and writes and mode bits, for fixtures and checks.
#pragma once

// Qt
#include <QByteArray>
#include <QFile>
#include <QString>

// Std
#include <algorithm>

// POSIX
#include <sys/stat.h>

namespace testsupport {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The permission bits, or mode_t(-1) when the file cannot be looked at.
inline mode_t modeOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// Where two files' bytes first differ, for failure messages; empty when
// they are the same.
inline QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("the file is %1 bytes long, expected %2").arg(actual.size()).arg(expected.size());
    // QVERIFY2 builds its message also when the check passes: the common
    // case must cost one comparison, not an index per byte.
    if (actual == expected)
        return {};
    const auto mismatch = std::mismatch(actual.cbegin(), actual.cend(), expected.cbegin());
    return QStringLiteral("byte %1 is %2, expected %3")
        .arg(mismatch.first - actual.cbegin())
        .arg(static_cast<unsigned char>(*mismatch.first))
        .arg(static_cast<unsigned char>(*mismatch.second));
}

} // namespace testsupport
