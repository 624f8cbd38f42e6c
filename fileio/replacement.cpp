// Temporaries beside a file, their leftovers, and the replacement of a
// whole file through one.
#include "fileaccess.h"

// lib
#include "folderlisting.h"
#include "ioerror.h"

// Std
#include <charconv>
#include <vector>

// POSIX
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

namespace fileio {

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
    const std::string name = fileNameOf(target);
    const FileDescriptor folder = openAt(AT_FDCWD, folderOf(target), O_RDONLY | O_DIRECTORY);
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

} // namespace fileio
