#pragma once

// lib
#include "inicontent.h"

// Qt
#include <QString>

// Std
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace settings {

// A handle on one INI file by path. Opening reads nothing and never fails;
// every read and write goes to the file.
class IniFile
{
public:
    explicit IniFile(QString path)
        : m_path(std::move(path))
    {
    }

    [[nodiscard]] const QString &path() const noexcept { return m_path; }

    // The key's integer by the rules of parseIniInteger; `fallback` when the
    // file, section or key is missing or unreadable.
    [[nodiscard]] std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;

    // Stores the value, keeping every other byte of the file, atomically
    // where the folder allows it; a missing folder is created, private to
    // the user. What root writes or creates in another user's folder is
    // given to that folder's owner. Raises IniWriteError, also where the
    // file would grow past what a read takes.
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value) const;

    // Any bytes, stored escaped (escapeIniBytes): none when the file,
    // section or key is missing or unreadable or the value is no escape.
    [[nodiscard]] std::optional<std::string> readBytes(std::string_view section, std::string_view key) const;

    // Stores the bytes escaped, as writeInteger stores a number.
    void writeBytes(std::string_view section, std::string_view key, std::string_view bytes) const;

private:
    // Stores the text as the key's value, for both kinds above.
    void writeValue(std::string_view section, std::string_view key, const std::string &text) const;

    QString m_path;
};

// "Unable to write to <path>"; without a path (there is no home folder to
// hold the settings file), "No home folder to keep the setting in".
class IniWriteError : public std::runtime_error
{
public:
    explicit IniWriteError(const QString &path)
        : std::runtime_error(path.isEmpty() ? std::string("No home folder to keep the setting in")
                                            : QStringLiteral("Unable to write to %1").arg(path).toStdString())
    {
    }
};

} // namespace settings
