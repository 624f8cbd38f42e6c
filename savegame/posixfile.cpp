#include "posixfile.h"

// lib
#include "ioerror.h"

// POSIX
#include <unistd.h>

namespace savegame {

bool FileDescriptor::close() noexcept
{
    const int fd = std::exchange(m_fd, -1);
    // Linux closes the descriptor also when close is interrupted: never retry.
    return fd < 0 || ::close(fd) == 0;
}

FileDescriptor openAt(int folder, const std::string &path, int flags, mode_t mode) noexcept
{
    return FileDescriptor(retryInterrupted(
        [&] { return ::openat(folder, path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode); }));
}

struct stat statusOf(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        throw IoError::fromErrno(errno);
    return info;
}

FileDescriptor openRegularFile(const std::string &path, int flags, struct stat *status)
{
    // A watchdog or a tape acts on being opened: look first, through a link
    // as the open goes.
    struct stat seen = {};
    if (::fstatat(AT_FDCWD, path.c_str(), &seen, 0) != 0)
        throw IoError::fromErrno(errno);
    if (!S_ISREG(seen.st_mode))
        throw IoError(IoError::AccessDenied);
    FileDescriptor file = openAt(AT_FDCWD, path, flags);
    if (!file.isOpen())
        throw IoError::fromErrno(errno);
    const struct stat info = statusOf(file.get());
    if (!S_ISREG(info.st_mode) || info.st_dev != seen.st_dev || info.st_ino != seen.st_ino)
        throw IoError(IoError::AccessDenied);
    if (status)
        *status = info;
    return file;
}

bool makesForAnotherUser(int folder)
{
    return ::geteuid() == 0 && statusOf(folder).st_uid != 0;
}

void giveToFolderOwner(int made, int folder)
{
    if (::geteuid() != 0)
        return;
    const struct stat owner = statusOf(folder);
    if (owner.st_uid != 0 && ::fchown(made, owner.st_uid, owner.st_gid) != 0)
        throw IoError::fromErrno(errno);
}

namespace {

// Repeats a positioned transfer until `size` bytes have moved or one moves
// nothing; the count moved.
template <class Transfer> std::size_t transferAt(std::size_t size, Transfer transfer)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t moved = retryInterrupted([&] { return transfer(done); });
        if (moved < 0)
            throw IoError::fromErrno(errno);
        if (moved == 0)
            break;
        done += static_cast<std::size_t>(moved);
    }
    return done;
}

} // namespace

std::size_t readAt(int fd, std::uint64_t offset, unsigned char *into, std::size_t size)
{
    return transferAt(size, [&](std::size_t done) {
        return ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
    });
}

void writeAt(int fd, std::uint64_t offset, const unsigned char *from, std::size_t size)
{
    const std::size_t written = transferAt(size, [&](std::size_t done) {
        return ::pwrite(fd, from + done, size - done, static_cast<off_t>(offset + done));
    });
    if (written < size)
        throw IoError(IoError::DiskFull);
}

void syncData(int fd)
{
    if (retryInterrupted([&] { return ::fdatasync(fd); }) != 0)
        throw IoError::fromErrno(errno);
}

void syncFile(int fd)
{
    if (retryInterrupted([&] { return ::fsync(fd); }) != 0)
        throw IoError::fromErrno(errno);
}

void syncFolder(int fd)
{
    if (retryInterrupted([&] { return ::fsync(fd); }) != 0 && errno != EINVAL)
        throw IoError::fromErrno(errno);
}

} // namespace savegame
