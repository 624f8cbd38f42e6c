#include "posixfile.h"

// lib
#include "ioerror.h"

// Std
#include <cerrno>

// POSIX
#include <fcntl.h>

namespace savegame {

int OpenExisting(const std::string &path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw IoError::fromErrno(errno);
    return fd;
}

} // namespace savegame
