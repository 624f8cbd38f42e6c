// Descriptors, looking at files and opening them, and who owns what.
#include "fileaccess.h"

// lib
#include "ioerror.h"

// POSIX
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fileio {

// errno is read only here, so the failed call must be the last thing that touched it. changeOwner
// and changeMode ensure this by making the call inside the argument.
void require(bool succeeded)
{
    if (!succeeded)
        throw IoError::fromErrno(errno);
}

bool FileDescriptor::close() noexcept
{
    // The member is emptied before the close, so a second close or the destructor finds -1,
    // returns true and cannot close a number since given to another file.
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

std::optional<struct stat> statusAt(int folder, const std::string &name, bool followLink) noexcept
{
    struct stat info = {};
    if (::fstatat(folder, name.c_str(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

bool isAbsent(const std::string &path) noexcept
{
    // Any failure other than ENOENT, such as a folder that may not be searched, counts as not
    // absent.
    return !statusAt(AT_FDCWD, path, false) && errno == ENOENT;
}

FileDescriptor openRegularFileAt(int folder, const std::string &name, int flags, struct stat *status)
{
    // A watchdog or a tape acts on being opened: look first, through a link
    // as the open goes.
    const std::optional<struct stat> named = statusAt(folder, name, false);
    if (!named)
        throw IoError::fromErrno(errno);
    const bool isLink = S_ISLNK(named->st_mode);
    std::optional<struct stat> seen = named;
    // With O_NOFOLLOW `seen` stays the link itself, so the regular-file test below refuses it
    // unopened.
    if (isLink && (flags & O_NOFOLLOW) == 0) {
        seen = statusAt(folder, name, true);
        if (!seen)
            throw IoError::fromErrno(errno);
    }
    if (!S_ISREG(seen->st_mode))
        throw IoError(IoError::AccessDenied);
    // What was a file when looked at is opened as one: a link put in its
    // place meanwhile is not followed.
    FileDescriptor file = openAt(folder, name, isLink ? flags : flags | O_NOFOLLOW);
    if (!file.isOpen())
        throw IoError::fromErrno(errno);
    const struct stat info = statusOf(file.get());
    // For a followed link O_NOFOLLOW is not added above, so comparing device and inode is what
    // catches a target swapped between the look and the open.
    if (!S_ISREG(info.st_mode) || info.st_dev != seen->st_dev || info.st_ino != seen->st_ino)
        throw IoError(IoError::AccessDenied);
    // `named` is passed rather than `seen`, so that a link's own owner can be checked. Only a root
    // run needs the folder's owner: mayWriteTo ignores that argument for other users.
    if ((flags & O_ACCMODE) != O_RDONLY
        && !mayWriteTo(*named, info, ::geteuid() == 0 ? ownerOfFolderOf(folder, name) : ::geteuid()))
        throw IoError(IoError::AccessDenied);
    if (status)
        *status = info;
    return file;
}

bool mayWriteTo(const struct stat &named, const struct stat &target, uid_t folderOwner) noexcept
{
    if (S_ISLNK(named.st_mode) && named.st_uid != target.st_uid)
        return false;
    // Root's open ignores the mode bits: they are asked here.
    if ((target.st_mode & S_IWUSR) == 0)
        return false;
    // For root in a folder of user 1000, a file of user 1000 passes and one of user 0 or 1001 does
    // not; in root's own folder the owner is not compared.
    return ::geteuid() != 0 || folderOwner == 0 || target.st_uid == folderOwner;
}

uid_t ownerOfFolderOf(int folder, const std::string &name)
{
    const std::optional<struct stat> info = statusAt(folder, folderOf(name), true);
    if (!info)
        throw IoError::fromErrno(errno);
    return info->st_uid;
}

FileIdentity identityOf(int fd)
{
    struct statx info = {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &info) != 0)
        throw IoError::fromErrno(errno);
    FileIdentity identity{makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
    // Without a birth time both fields stay 0, and identities then differ by device and inode
    // alone.
    if ((info.stx_mask & STATX_BTIME) != 0) {
        identity.bornSeconds = info.stx_btime.tv_sec;
        identity.bornNanoseconds = info.stx_btime.tv_nsec;
    }
    return identity;
}

bool makesForAnotherUser(int folder)
{
    return ::geteuid() == 0 && statusOf(folder).st_uid != 0;
}

void giveToFolderOwner(int made, int folder)
{
    if (::geteuid() != 0)
        return;
    // The owner comes from the open descriptor, so renaming the folder meanwhile cannot change
    // whose it is.
    const struct stat owner = statusOf(folder);
    if (owner.st_uid != 0)
        changeOwner(made, owner.st_uid, owner.st_gid);
}

void changeOwner(int fd, uid_t owner, gid_t group)
{
    require(::fchown(fd, owner, group) == 0);
}

void changeMode(int fd, mode_t mode)
{
    require(::fchmod(fd, mode) == 0);
}

} // namespace fileio
