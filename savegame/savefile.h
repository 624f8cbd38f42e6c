#pragma once

// lib
#include "fileaccess.h"
#include "ioerror.h"
#include "savelayout.h"

// Std
#include <cstdint>
#include <string>

namespace savegame {

// One open save file: its descriptor, what it was when opened, and whether
// its name still stands for it. The fields are read and written through the
// member's span (memberfile.h); the file is closed when the object goes,
// on every path.
class SaveFile
{
public:
    friend SaveFile openSaveFile(const std::string &name);

    [[nodiscard]] int descriptor() const noexcept { return m_file.get(); }
    // The file as it was when opened.
    [[nodiscard]] const struct stat &status() const noexcept { return m_status; }
    // Whether `name` still stands for the file that was opened, rather than
    // one another program renamed over it.
    [[nodiscard]] bool isStillNamed(const std::string &name) const;

private:
    SaveFile(fileio::FileDescriptor file, const struct stat &status) noexcept
        : m_file(std::move(file))
        , m_status(status)
    {
    }

    fileio::FileDescriptor m_file;
    struct stat m_status = {};
};

// The largest slot file the program opens, copies or restores, and the
// largest copy it restores: far beyond any save, and held in memory whole
// by a restore.
inline constexpr std::uint64_t MaxSlotFileSize = 64 * 1024 * 1024;

// Opens an existing regular file for reading and writing; never creates or
// truncates it. One larger than MaxSlotFileSize is refused as "File too
// large". Raises IoError.
[[nodiscard]] SaveFile openSaveFile(const std::string &name);

} // namespace savegame
