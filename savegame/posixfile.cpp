#include "posixfile.h"

// lib
#include "ioerror.h"

// Std
#include <cerrno>

// POSIX
#include <fcntl.h>

namespace savegame {

int OpenRetrying(const std::string &path, int flags, mode_t mode) noexcept
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenExisting(const std::string &path, int flags)
{
    const int fd = OpenRetrying(path, flags);
    if (fd < 0)
        throw IoError::fromErrno(errno);
    return fd;
}

} // namespace savegame
