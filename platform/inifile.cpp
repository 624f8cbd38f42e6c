#include "inifile.h"

// lib
#include "ioerror.h"
#include "posixfile.h"

// Qt
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Std
#include <cerrno>
#include <optional>
#include <string>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A settings file larger than this is no settings file of ours.
constexpr std::size_t MaxSettingsSize = 1024 * 1024;

// The file's bytes; none when it is missing, no regular file (a FIFO would
// block the program, a device would never end), too large, or unreadable.
std::optional<QByteArray> readAllBytes(const QString &path)
{
    using namespace savegame;
    try {
        const FileDescriptor file = openRegularFile(QFile::encodeName(path).toStdString(), O_RDONLY);
        // One byte more than allowed tells a file that grew past the bound.
        QByteArray bytes(static_cast<qsizetype>(MaxSettingsSize + 1), Qt::Uninitialized);
        const std::size_t got
            = readAt(file.get(), 0, reinterpret_cast<unsigned char *>(bytes.data()), MaxSettingsSize + 1);
        if (got > MaxSettingsSize)
            return std::nullopt;
        bytes.truncate(static_cast<qsizetype>(got));
        return bytes;
    } catch (const IoError &) {
        return std::nullopt;
    }
}

// Whether nothing stands at the path yet, not even a dangling link.
bool isAbsent(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT;
}

// Creates the folder and whatever of its parents is missing, each one
// private to its user: the rule for a user's configuration folders. Root
// makes them for the owner of the folder they are made in.
bool makeFolders(const QString &folder)
{
    using namespace savegame;
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink())
        return false;
    const QString parent = info.path();
    if (parent != folder && !makeFolders(parent))
        return false;
    const FileDescriptor up = openAt(AT_FDCWD, QFile::encodeName(parent).toStdString(), O_RDONLY | O_DIRECTORY);
    if (!up.isOpen())
        return false;
    const std::string name = QFile::encodeName(info.fileName()).toStdString();
    if (::mkdirat(up.get(), name.c_str(), 0700) != 0)
        return errno == EEXIST && QFileInfo(folder).isDir();
    try {
        const FileDescriptor made = openAt(up.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (!made.isOpen())
            throw IoError::fromErrno(errno);
        giveToFolderOwner(made.get(), up.get());
        return true;
    } catch (const IoError &) {
        ::unlinkat(up.get(), name.c_str(), AT_REMOVEDIR);
        return false;
    }
}

// Gives the settings file being written, open as `file`, to the owner of
// the folder it is written in where root writes it for another user: left
// root's, its owner could no longer change the setting.
bool giveToOwnerOfItsFolder(const QSaveFile &file, const QString &path)
{
    using namespace savegame;
    // A link is written through to its target, beside which the new file is made.
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.exists() ? info.canonicalFilePath() : path).absolutePath();
    const FileDescriptor opened = openAt(AT_FDCWD, QFile::encodeName(folder).toStdString(), O_RDONLY | O_DIRECTORY);
    if (!opened.isOpen())
        return false;
    try {
        giveToFolderOwner(file.handle(), opened.get());
        return true;
    } catch (const IoError &) {
        return false;
    }
}

} // namespace

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const
{
    const std::optional<QByteArray> bytes = readAllBytes(m_path);
    if (!bytes)
        return fallback;
    const std::optional<std::string> value
        = findIniValue(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())), section, key);
    return value ? parseIniInteger(*value, fallback) : fallback;
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value) const
{
    writeValue(section, key, std::to_string(value));
}

void IniFile::writeValue(std::string_view section, std::string_view key, const std::string &text) const
{
    // A file that exists but cannot be read is left alone: rewriting it from
    // nothing would lose whatever else it holds, and a link is written
    // through only to a regular file, never to a device it would replace.
    QByteArray current;
    if (!isAbsent(m_path)) {
        std::optional<QByteArray> bytes = readAllBytes(m_path);
        if (!bytes)
            throw IniWriteError(m_path);
        current = std::move(*bytes);
    }

    const std::string updated = setIniValue(
        std::string_view(current.constData(), static_cast<std::size_t>(current.size())), section, key, text);
    // A file past the bound would read as no settings at all from then on.
    if (updated.size() > MaxSettingsSize)
        throw IniWriteError(m_path);

    if (!makeFolders(QFileInfo(m_path).absolutePath()))
        throw IniWriteError(m_path);

    // A temporary file renamed over the old one, so that a failed write
    // leaves the old file whole; straight into the file only where the
    // folder takes no new files.
    QSaveFile file(m_path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw IniWriteError(m_path);
    if (!giveToOwnerOfItsFolder(file, m_path)) {
        file.cancelWriting();
        throw IniWriteError(m_path);
    }
    const auto size = static_cast<qint64>(updated.size());
    // Qt 6.4 commits even when flushing its buffer failed, renaming a cut-off
    // file over the old one; flush first and give up on any error.
    if (file.write(updated.data(), size) != size || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        throw IniWriteError(m_path);
    }
    if (!file.commit())
        throw IniWriteError(m_path);
}

std::optional<std::string> IniFile::readBytes(std::string_view section, std::string_view key) const
{
    const std::optional<QByteArray> bytes = readAllBytes(m_path);
    if (!bytes)
        return std::nullopt;
    const std::optional<std::string> value
        = findIniValue(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())), section, key);
    return value ? unescapeIniBytes(*value) : std::nullopt;
}

void IniFile::writeBytes(std::string_view section, std::string_view key, std::string_view bytes) const
{
    writeValue(section, key, escapeIniBytes(bytes));
}

} // namespace platform
