#include "savefile.h"

using namespace fileio;

namespace savegame {

SaveFile OpenSaveFile(const std::string &name)
{
    // No lock: the game may keep the file open alongside us, reading and
    // writing it, as it always could.
    struct stat status = {};
    FileDescriptor file = openRegularFile(name, O_RDWR, &status);
    // A file marked read-only stays so for every user. Root's open ignores
    // the mode bits, so they are checked on the file that was opened.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw IoError(IoError::AccessDenied);
    return SaveFile(std::move(file), status);
}

bool SaveFile::isStillNamed(const std::string &name) const
{
    const std::optional<struct stat> now = statusAt(AT_FDCWD, name, true);
    return now && now->st_dev == m_status.st_dev && now->st_ino == m_status.st_ino;
}

} // namespace savegame
