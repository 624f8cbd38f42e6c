#include "savefile.h"

using namespace fileio;

namespace savegame {

SaveFile openSaveFile(const std::string &name)
{
    // No lock: the game may keep the file open alongside us, reading and
    // writing it, as it always could.
    // A file marked read-only stays so for every user, root included, and
    // a link leads only to its owner's file (openRegularFile).
    struct stat status = {};
    FileDescriptor file = openRegularFile(name, O_RDWR, &status);
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > MaxSlotFileSize)
        throw IoError(IoError::TooLarge);
    return SaveFile(std::move(file), status);
}

bool SaveFile::isStillNamed(const std::string &name) const
{
    const std::optional<struct stat> now = statusAt(AT_FDCWD, name, true);
    return now && now->st_dev == m_status.st_dev && now->st_ino == m_status.st_ino;
}

} // namespace savegame
