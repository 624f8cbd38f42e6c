#include "inifile.h"

// lib
#include "fileaccess.h"
#include "ioerror.h"

// Qt
#include <QFile>

// Std
#include <optional>
#include <string>

namespace settings {

namespace {

// A settings file larger than this is no settings file of ours.
constexpr std::size_t MaxSettingsSize = 1024 * 1024;

std::string encoded(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// The file's bytes; none when it is missing, no regular file (a FIFO would
// block the program, a device would never end), too large, or unreadable.
std::optional<std::string> readAllBytes(const QString &path)
{
    try {
        return fileio::readBounded(fileio::openRegularFile(encoded(path), O_RDONLY).get(), MaxSettingsSize);
    } catch (const fileio::IoError &) {
        return std::nullopt;
    }
}

} // namespace

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const
{
    const std::optional<std::string> bytes = readAllBytes(m_path);
    if (!bytes)
        return fallback;
    const std::optional<std::string> value = findIniValue(*bytes, section, key);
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
    const std::string path = encoded(m_path);
    std::string current;
    if (!fileio::isAbsent(path)) {
        std::optional<std::string> bytes = readAllBytes(m_path);
        if (!bytes)
            throw IniWriteError(m_path);
        current = std::move(*bytes);
    }

    const std::string updated = setIniValue(current, section, key, text);
    // A file past the bound would read as no settings at all from then on.
    if (updated.size() > MaxSettingsSize)
        throw IniWriteError(m_path);

    try {
        // A missing folder is private to its user, as configuration
        // folders are.
        if (const std::string folder = fileio::folderOf(path); folder != "." && folder != "/")
            (void)fileio::makeFolders(folder, 0700);
        fileio::replaceContent(path, updated);
    } catch (const fileio::IoError &) {
        throw IniWriteError(m_path);
    }
}

std::optional<std::string> IniFile::readBytes(std::string_view section, std::string_view key) const
{
    const std::optional<std::string> bytes = readAllBytes(m_path);
    if (!bytes)
        return std::nullopt;
    const std::optional<std::string> value = findIniValue(*bytes, section, key);
    return value ? unescapeIniBytes(*value) : std::nullopt;
}

void IniFile::writeBytes(std::string_view section, std::string_view key, std::string_view bytes) const
{
    writeValue(section, key, escapeIniBytes(bytes));
}

} // namespace settings
