#include "fileaccess.h"

// lib
#include "folderlisting.h"
#include "ioerror.h"

// Std
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

// POSIX
#include <signal.h>
#include <stdio.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fileio {

namespace {

constexpr std::size_t CopyBuffer = 1024 * 1024;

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

// The folder part and the name part of a path; "." for a bare name.
std::pair<std::string, std::string> splitPath(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The owner of the folder that holds `name` of `folder`.
uid_t ownerOfFolderOf(int folder, const std::string &name)
{
    const auto slash = name.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const std::optional<struct stat> info = statusAt(folder, parent, true);
    if (!info)
        throw IoError::fromErrno(errno);
    return info->st_uid;
}

} // namespace

void require(bool succeeded)
{
    if (!succeeded)
        throw IoError::fromErrno(errno);
}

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

std::optional<struct stat> statusAt(int folder, const std::string &name, bool followLink) noexcept
{
    struct stat info = {};
    if (::fstatat(folder, name.c_str(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

bool isAbsent(const std::string &path) noexcept
{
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
    if (!S_ISREG(info.st_mode) || info.st_dev != seen->st_dev || info.st_ino != seen->st_ino)
        throw IoError(IoError::AccessDenied);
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
    return ::geteuid() != 0 || folderOwner == 0 || target.st_uid == folderOwner;
}

std::string currentFolder()
{
    const std::unique_ptr<char, decltype(&std::free)> current{::getcwd(nullptr, 0), &std::free};
    return current ? std::string(current.get()) : std::string();
}

bool enterFolder(const std::string &path) noexcept
{
    return ::chdir(path.c_str()) == 0;
}

FileIdentity identityOf(int fd)
{
    struct statx info = {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &info) != 0)
        throw IoError::fromErrno(errno);
    FileIdentity identity{makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
    if ((info.stx_mask & STATX_BTIME) != 0) {
        identity.bornSeconds = info.stx_btime.tv_sec;
        identity.bornNanoseconds = info.stx_btime.tv_nsec;
    }
    return identity;
}

bool takesNewFiles(const std::string &path) noexcept
{
    // By the effective user, the one who would create the file.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string canonicalPath(const std::string &path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

std::string executableFolder()
{
    std::string target(PATH_MAX, '\0');
    const ssize_t size = ::readlink("/proc/self/exe", target.data(), target.size());
    if (size <= 0 || static_cast<std::size_t>(size) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(size));
    return splitPath(target).first;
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

FileDescriptor openOrMakeFolder(int parent, const std::string &name, mode_t mode, int flags, bool &made)
{
    flags |= O_RDONLY | O_DIRECTORY;
    FileDescriptor folder = openAt(parent, name, flags);
    made = false;
    if (!folder.isOpen() && errno == ENOENT) {
        made = ::mkdirat(parent, name.c_str(), mode) == 0;
        require(made || errno == EEXIST);
        folder = openAt(parent, name, flags);
    }
    require(folder.isOpen());
    if (made) {
        try {
            giveToFolderOwner(folder.get(), parent);
        } catch (const IoError &) {
            // Left root's, its owner could not use it: none at all instead.
            (void)removeAt(parent, name, AT_REMOVEDIR);
            throw;
        }
    }
    return folder;
}

FileDescriptor makeFolders(const std::string &path, mode_t mode)
{
    FileDescriptor folder = openAt(AT_FDCWD, path.starts_with('/') ? "/" : ".", O_RDONLY | O_DIRECTORY);
    require(folder.isOpen());
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string part(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        bool made = false;
        folder = openOrMakeFolder(folder.get(), part, mode, 0, made);
    }
    return folder;
}

bool removeAt(int folder, const std::string &name, int flags) noexcept
{
    return ::unlinkat(folder, name.c_str(), flags) == 0;
}

RemovedUnlessKept::~RemovedUnlessKept()
{
    if (!m_kept)
        (void)removeAt(m_folder, m_name);
}

bool renameWithoutReplacing(int folder, const std::string &from, const std::string &to) noexcept
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that flag: a second link fails as well on a
    // name taken.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0)
        return false;
    (void)removeAt(folder, from);
    return true;
}

std::size_t readAt(int fd, std::uint64_t offset, unsigned char *into, std::size_t size)
{
    return transferAt(size, [&](std::size_t done) {
        return ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
    });
}

std::optional<std::string> readBounded(int fd, std::size_t bound)
{
    // Room for the length the file has now and one byte more, which tells
    // a file that grew meanwhile; it grows up to one byte past the bound.
    const auto length = static_cast<std::uint64_t>(std::max<off_t>(statusOf(fd).st_size, 0));
    std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(length, bound)) + 1;
    std::string bytes;
    std::size_t got = 0;
    for (;;) {
        bytes.resize(room);
        got += readAt(fd, got, reinterpret_cast<unsigned char *>(bytes.data()) + got, room - got);
        if (got < room)
            break;
        if (room > bound)
            return std::nullopt;
        room = std::min(room * 2, bound + 1);
    }
    bytes.resize(got);
    return bytes;
}

void writeAt(int fd, std::uint64_t offset, const unsigned char *from, std::size_t size)
{
    const std::size_t written = transferAt(size, [&](std::size_t done) {
        return ::pwrite(fd, from + done, size - done, static_cast<off_t>(offset + done));
    });
    if (written < size)
        throw IoError(IoError::DiskFull);
}

void truncateTo(int fd, std::uint64_t size)
{
    require(retryInterrupted([&] { return ::ftruncate(fd, static_cast<off_t>(size)); }) == 0);
}

void writeWhole(int fd, std::string_view bytes)
{
    writeAt(fd, 0, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    truncateTo(fd, bytes.size());
    syncFile(fd);
}

std::string temporaryName(std::string_view name, pid_t process, int attempt)
{
    return '.' + std::string(name) + ".partial-" + std::to_string(process) + '-' + std::to_string(attempt);
}

std::optional<pid_t> temporaryMaker(std::string_view temporary, std::string_view name)
{
    const std::string head = temporaryName(name, 0, 0);
    // What stands before the process number: ".<name>.partial-".
    const std::string_view prefix = std::string_view(head).substr(0, head.size() - 3);
    if (!temporary.starts_with(prefix))
        return std::nullopt;
    const std::string_view tail = temporary.substr(prefix.size());
    const auto dash = tail.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    pid_t process = 0;
    int attempt = 0;
    if (std::from_chars(tail.data(), tail.data() + dash, process).ec != std::errc()
        || std::from_chars(tail.data() + dash + 1, tail.data() + tail.size(), attempt).ec != std::errc())
        return std::nullopt;
    // 0 and below would ask kill(2) about whole process groups. Only our
    // own spelling counts: no sign, no leading zero, nothing after.
    if (process <= 0 || attempt < 0 || attempt >= TemporaryAttempts
        || temporaryName(name, process, attempt) != temporary)
        return std::nullopt;
    return process;
}

FileDescriptor createTemporary(int folder, std::string_view name, mode_t mode, std::string &temporary) noexcept
{
    FileDescriptor file;
    for (int attempt = 0; !file.isOpen() && attempt < TemporaryAttempts; ++attempt) {
        temporary = temporaryName(name, ::getpid(), attempt);
        file = openAt(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (!file.isOpen() && errno != EEXIST)
            break;
    }
    return file;
}

void copyContent(int from, int to, std::uint64_t bound)
{
    // Plain reads and writes: a save file is copied in a fraction of the
    // flushes that follow, and the kernel's ways of copying gain nothing.
    if (static_cast<std::uint64_t>(std::max<off_t>(statusOf(from).st_size, 0)) > bound)
        throw IoError(IoError::TooLarge);
    std::vector<unsigned char> buffer(CopyBuffer);
    std::uint64_t at = 0;
    for (;;) {
        const std::size_t got = readAt(from, at, buffer.data(), buffer.size());
        // Grown meanwhile past the bound: no copy of a part.
        if (at + got > bound)
            throw IoError(IoError::TooLarge);
        writeAt(to, at, buffer.data(), got);
        at += got;
        if (got < buffer.size())
            break;
    }
}

void removeLeftoverTemporaries(int folder, const std::vector<std::string> &names)
{
    std::vector<std::string> leftovers;
    {
        FolderListing listing(openAt(folder, ".", O_RDONLY | O_DIRECTORY));
        while (const std::optional<FolderEntry> entry = listing.next()) {
            for (const std::string &name : names) {
                if (const std::optional<pid_t> maker = temporaryMaker(entry->name, name)) {
                    // A process of another user answers EPERM: it runs.
                    if (::kill(*maker, 0) != 0 && errno == ESRCH)
                        leftovers.emplace_back(entry->name);
                    break;
                }
            }
        }
    }
    for (const std::string &name : leftovers) {
        const std::optional<struct stat> info = statusAt(folder, name, false);
        if (info && S_ISREG(info->st_mode) && info->st_uid == ::geteuid())
            (void)removeAt(folder, name);
    }
}

void replaceContent(const std::string &path, std::string_view bytes)
{
    if (path.empty())
        throw IoError(IoError::AccessDenied);
    std::string target = path;
    struct stat old = {};
    const std::optional<struct stat> named = statusAt(AT_FDCWD, path, false);
    if (!named && errno != ENOENT)
        throw IoError::fromErrno(errno);
    const bool exists = named.has_value();
    if (exists) {
        // Written through a link, never into a device or a folder.
        target = canonicalPath(path);
        const std::optional<struct stat> seen = target.empty() ? std::nullopt : statusAt(AT_FDCWD, target, false);
        if (!seen)
            throw IoError::fromErrno(errno);
        // A file marked read-only stays so, also where the folder would
        // let a new one take its name. A link leads only to its own
        // owner's file: one a user planted would otherwise have a root run
        // write over any file of the system.
        if (!S_ISREG(seen->st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0
            || !mayWriteTo(*named, *seen, ::geteuid() == 0 ? ownerOfFolderOf(AT_FDCWD, path) : ::geteuid()))
            throw IoError(IoError::AccessDenied);
        old = *seen;
    }
    const auto [folderPath, name] = splitPath(target);
    const FileDescriptor folder = openAt(AT_FDCWD, folderPath, O_RDONLY | O_DIRECTORY);
    require(folder.isOpen());
    removeLeftoverTemporaries(folder.get(), {name});

    std::string temporary;
    FileDescriptor file = createTemporary(folder.get(), name, exists ? 0600 : 0666, temporary);
    if (!file.isOpen()) {
        // A folder that takes no new file: the file itself, if there is one.
        if (!exists || (errno != EACCES && errno != EPERM))
            throw IoError::fromErrno(errno);
        struct stat opened = {};
        const FileDescriptor direct = openRegularFile(target, O_WRONLY | O_NOFOLLOW, &opened);
        if (opened.st_dev != old.st_dev || opened.st_ino != old.st_ino)
            throw IoError(IoError::AccessDenied);
        writeWhole(direct.get(), bytes);
        return;
    }
    RemovedUnlessKept cleanup(folder.get(), temporary);
    giveToFolderOwner(file.get(), folder.get());
    if (exists)
        changeMode(file.get(), old.st_mode & 07777);
    writeWhole(file.get(), bytes);
    require(file.close());
    if (exists) {
        // Replaces only the file looked at: one another program put in its
        // place meanwhile is not ours to replace.
        const std::optional<struct stat> now = statusAt(folder.get(), name, false);
        if (!now || now->st_dev != old.st_dev || now->st_ino != old.st_ino)
            throw IoError(IoError::AccessDenied);
        require(::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) == 0);
    } else if (!renameWithoutReplacing(folder.get(), temporary, name)) {
        throw IoError::fromErrno(errno);
    }
    cleanup.keep();
    syncFolder(folder.get());
}

bool replaceWhole(int folder, const std::string &name, const struct stat &old, std::string_view bytes)
{
    removeLeftoverTemporaries(folder, {name});
    std::string temporary;
    FileDescriptor file = createTemporary(folder, name, 0600, temporary);
    require(file.isOpen());
    RemovedUnlessKept cleanup(folder, temporary);
    // Owner and group before the mode: a change of owner clears the set-id
    // bits. A user who may not give the file's owner or group is refused.
    const struct stat made = statusOf(file.get());
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid)
        changeOwner(file.get(), old.st_uid, old.st_gid);
    changeMode(file.get(), old.st_mode & 07777);
    writeWhole(file.get(), bytes);
    require(file.close());
    // Replaces only the file looked at: one another program put in its
    // place meanwhile is not ours to replace.
    const std::optional<struct stat> now = statusAt(folder, name, false);
    if (!now || now->st_dev != old.st_dev || now->st_ino != old.st_ino)
        return false;
    require(::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0);
    cleanup.keep();
    syncFolder(folder);
    return true;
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

} // namespace fileio
