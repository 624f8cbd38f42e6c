#include "savebackup.h"

// lib
#include "ioerror.h"
#include "posixfile.h"

// Std
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

// POSIX
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace savegame {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view TimeShape = "dddd-dd-dd_dd-dd-dd";
constexpr std::string_view TemporaryMark = ".partial-";
// A leftover temporary of a process that still runs: a copy takes seconds.
constexpr std::time_t TemporaryLifetime = 60 * 60;
// What one call copies at the most, so that a large copy goes in pieces.
constexpr std::size_t CopyChunk = 64 * 1024 * 1024;
constexpr std::size_t ReadWriteBuffer = 1024 * 1024;
constexpr int TemporaryAttempts = 100;

// Raises the error of the failed call that left `errno`.
void require(bool succeeded)
{
    if (!succeeded)
        throw IoError::fromErrno(errno);
}

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that wrote a temporary, if `name` has a temporary's shape.
std::optional<pid_t> temporaryWriter(std::string_view name)
{
    const auto mark = name.rfind(TemporaryMark);
    if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2)
        return std::nullopt;
    const std::string_view tail = name.substr(mark + TemporaryMark.size());
    const auto dash = tail.find('-');
    if (dash == std::string_view::npos || !isDigits(tail.substr(0, dash)) || !isDigits(tail.substr(dash + 1)))
        return std::nullopt;
    pid_t process = 0;
    const auto [end, error] = std::from_chars(tail.data(), tail.data() + dash, process);
    // 0 and below would ask kill(2) about whole process groups.
    if (error != std::errc() || end != tail.data() + dash || process <= 0)
        return std::nullopt;
    return process;
}

bool isLeftover(const std::string &name, const struct stat &info, std::time_t clock)
{
    const std::optional<pid_t> writer = temporaryWriter(name);
    if (!writer)
        return false;
    if (clock - info.st_mtime > TemporaryLifetime)
        return true;
    return ::kill(*writer, 0) != 0 && errno == ESRCH;
}

// The regular files of the open folder whose names `wanted` picks, with
// their status; links, folders and the rest are no files of ours.
template <class Wanted> std::vector<std::pair<std::string, struct stat>> filesIn(int folder, Wanted wanted)
{
    std::vector<std::pair<std::string, struct stat>> found;
    FileDescriptor listed = openAt(folder, ".", O_RDONLY | O_DIRECTORY);
    if (!listed.isOpen())
        return found;
    DIR *dir = ::fdopendir(listed.get());
    if (!dir)
        return found;
    (void)listed.release();
    while (const dirent *entry = ::readdir(dir)) {
        struct stat info = {};
        if (wanted(std::string_view(entry->d_name)) && ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode))
            found.emplace_back(entry->d_name, info);
    }
    ::closedir(dir);
    return found;
}

// A leftover stays until a later copy, and only its own name is taken.
void removeLeftovers(int folder)
{
    const std::time_t clock = std::time(nullptr);
    for (const auto &[name, info] : filesIn(folder, [](std::string_view name) { return temporaryWriter(name); })) {
        if (isLeftover(name, info, clock))
            ::unlinkat(folder, name.c_str(), 0);
    }
}

// Deletes the copies of the slot but `made` and the `keep` newest others.
void pruneCopies(int folder, std::string_view slotName, const std::string &made, std::size_t keep)
{
    std::vector<std::string> copies;
    for (auto &[name, info] :
         filesIn(folder, [&](std::string_view name) { return name != made && isBackupCopyName(name, slotName); }))
        copies.push_back(std::move(name));
    if (copies.size() <= keep)
        return;
    // Fixed-width times and suffixes: the order of the names is their age.
    std::sort(copies.begin(), copies.end());
    copies.resize(copies.size() - keep);
    for (const std::string &name : copies)
        ::unlinkat(folder, name.c_str(), 0);
}

// The folder `name` in `parent`, made with `mode` where missing; `made`
// tells whether it was.
FileDescriptor openFolder(int parent, const std::string &name, mode_t mode, int flags, bool &made)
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
    return folder;
}

// The folder `name` in `parent`, made with `mode` where missing, and only
// if it is a folder of the user running us: a link or a folder planted by
// someone else must not choose where we write and delete.
FileDescriptor openOwnFolder(int parent, const std::string &name, mode_t mode)
{
    bool made = false;
    FileDescriptor folder = openFolder(parent, name, mode, O_NOFOLLOW, made);
    const struct stat info = statusOf(folder.get());
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw IoError(IoError::AccessDenied);
    // The new folder's own entry must last as well.
    if (made)
        syncFolder(parent);
    return folder;
}

// The user's state folder, made (0700, as it would be) where missing. Its
// path is the user's own choice, links and all.
FileDescriptor openStateHome(const fs::path &path)
{
    FileDescriptor folder = openAt(AT_FDCWD, "/", O_RDONLY | O_DIRECTORY);
    require(folder.isOpen());
    bool made = false;
    for (const fs::path &part : path.relative_path())
        folder = openFolder(folder.get(), part, 0700, 0, made);
    return folder;
}

fs::path stateHome()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    // Relative paths are to be ignored there.
    if (state && *state == '/')
        return state;
    const char *home = std::getenv("HOME");
    if (!home || *home != '/') {
        const passwd *user = ::getpwuid(::geteuid());
        home = user ? user->pw_dir : nullptr;
    }
    return home && *home == '/' ? fs::path(home) / ".local/state" : fs::path();
}

// The game folder's own folder of copies.
FileDescriptor openGameCopyFolder(int gameFolder)
{
    require(gameFolder >= 0);
    return openOwnFolder(gameFolder, std::string(BackupFolderName), 0777);
}

// The game folder's folder of copies in the user's state folder `home`.
FileDescriptor openStateCopyFolder(const fs::path &home, const fs::path &escaped)
{
    if (home.empty())
        throw IoError(IoError::FileNotFound);
    FileDescriptor folder = openStateHome(home);
    for (const fs::path &part : {fs::path("velmora"), fs::path("backups"), escaped})
        folder = openOwnFolder(folder.get(), part, 0700);
    return folder;
}

// Removes a file of a folder when the scope ends, unless told to keep it.
class RemovedUnlessKept
{
public:
    RemovedUnlessKept(int folder, std::string name)
        : m_folder(folder)
        , m_name(std::move(name))
    {
    }
    RemovedUnlessKept(const RemovedUnlessKept &) = delete;
    RemovedUnlessKept &operator=(const RemovedUnlessKept &) = delete;
    ~RemovedUnlessKept()
    {
        if (!m_kept)
            ::unlinkat(m_folder, m_name.c_str(), 0);
    }

    void moveTo(std::string name) { m_name = std::move(name); }
    void keep() noexcept { m_kept = true; }

private:
    int m_folder;
    std::string m_name;
    bool m_kept = false;
};

// Copies `length` bytes at `offset`, by the kernel while it agrees, through
// a buffer once it refuses. False when the file ends before.
bool copyRange(int from, int to, off_t offset, off_t length, bool &byKernel)
{
    std::vector<unsigned char> buffer;
    const off_t end = offset + length;
    while (offset < end) {
        const auto part = static_cast<std::size_t>(std::min<off_t>(end - offset, CopyChunk));
        std::size_t done = 0;
        if (byKernel) {
            loff_t in = offset;
            loff_t out = offset;
            const ssize_t copied = retryInterrupted([&] { return ::copy_file_range(from, &in, to, &out, part, 0); });
            // Another file system, or one that cannot: the buffer will do.
            if (copied < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                byKernel = false;
                continue;
            }
            require(copied >= 0);
            done = static_cast<std::size_t>(copied);
        } else {
            buffer.resize(std::min(part, ReadWriteBuffer));
            done = readAt(from, static_cast<std::uint64_t>(offset), buffer.data(), buffer.size());
            writeAt(to, static_cast<std::uint64_t>(offset), buffer.data(), done);
        }
        if (done == 0)
            return false;
        offset += static_cast<off_t>(done);
    }
    return true;
}

// The slot file's bytes into the empty copy, shared with it where the file
// system can (a reflink), else its data extents only, so that holes stay
// holes and cost no disk.
void copyContent(int from, int to)
{
    off_t size = statusOf(from).st_size;
    if (::ioctl(to, FICLONE, from) == 0)
        return;
    bool byKernel = true;
    off_t at = 0;
    while (at < size) {
        off_t data = ::lseek(from, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break; // a hole to the end
        if (data < 0)
            data = at; // no hole to be found: all data
        if (data >= size)
            break;
        off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole <= data || hole > size)
            hole = size;
        if (!copyRange(from, to, data, hole - data, byKernel)) {
            // Cut short meanwhile: the copy ends where the file did.
            size = statusOf(from).st_size;
            break;
        }
        at = hole;
    }
    // The trailing hole, if any, by length alone.
    require(retryInterrupted([&] { return ::ftruncate(to, size); }) == 0);
}

// Gives the complete temporary the copy's name without replacing a file:
// true when named, false with errno when not.
bool nameCopy(int folder, const std::string &temporary, const std::string &name)
{
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that flag: a second link fails as well on a
    // name taken.
    if (::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) != 0)
        return false;
    ::unlinkat(folder, temporary.c_str(), 0);
    return true;
}

// The copy made in the place; the name of the copy it made, or raises
// IoError with `sequence` at the name it would have had.
std::string copyInto(int folder, int slot, std::string_view slotName, const std::tm &local, int &sequence)
{
    removeLeftovers(folder);

    // A name of our own, created new: never a file or a link planted there.
    std::string temporary;
    FileDescriptor copy;
    for (int attempt = 0; !copy.isOpen() && attempt < TemporaryAttempts; ++attempt) {
        temporary = temporaryCopyName(slotName, ::getpid(), attempt);
        copy = openAt(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        require(copy.isOpen() || errno == EEXIST);
    }
    require(copy.isOpen());
    RemovedUnlessKept cleanup(folder, temporary);

    copyContent(slot, copy.get());
    syncFile(copy.get());
    require(copy.close());

    while (!nameCopy(folder, temporary, backupCopyName(slotName, local, sequence))) {
        require(errno == EEXIST && sequence < MaxCopiesPerSecond);
        ++sequence;
    }
    std::string name = backupCopyName(slotName, local, sequence);
    // A copy whose name may not last is none to rely on: from here a
    // failure removes the copy itself.
    cleanup.moveTo(name);
    syncFolder(folder);
    cleanup.keep();
    return name;
}

// The folder of `slotPath` as a player can find it: relative paths are
// taken from the current directory, which is the game folder.
fs::path absoluteFolderOf(const fs::path &slotPath)
{
    std::error_code error;
    fs::path folder = fs::absolute(slotPath, error).parent_path();
    if (error)
        folder = slotPath.parent_path();
    folder = folder.lexically_normal();
    // "/games/" and "/games" are one folder.
    if (folder.has_relative_path() && !folder.has_filename())
        folder = folder.parent_path();
    return folder;
}

} // namespace

std::string backupCopyName(std::string_view slotName, const std::tm &when, int sequence)
{
    char time[64] = {};
    std::strftime(time, sizeof time, "%Y-%m-%d_%H-%M-%S", &when);
    std::string name = std::string(slotName) + '.' + time;
    if (sequence > 1) {
        char suffix[16] = {};
        std::snprintf(suffix, sizeof suffix, "-%02d", sequence);
        name += suffix;
    }
    return name;
}

bool isBackupCopyName(std::string_view name, std::string_view slotName)
{
    if (!name.starts_with(slotName) || name.size() <= slotName.size() || name[slotName.size()] != '.')
        return false;
    const std::string_view rest = name.substr(slotName.size() + 1);
    if (rest.size() != TimeShape.size() && rest.size() != TimeShape.size() + 3)
        return false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < TimeShape.size(); ++i) {
        if (TimeShape[i] == 'd' ? !isDigit(rest[i]) : rest[i] != TimeShape[i])
            return false;
    }
    if (rest.size() == TimeShape.size())
        return true;
    const std::string_view suffix = rest.substr(TimeShape.size());
    return suffix[0] == '-' && isDigit(suffix[1]) && isDigit(suffix[2]) && suffix.substr(1) >= "02";
}

std::string temporaryCopyName(std::string_view slotName, pid_t process, int attempt)
{
    return '.' + std::string(slotName) + std::string(TemporaryMark) + std::to_string(process) + '-'
        + std::to_string(attempt);
}

std::string escapedFolderName(std::string_view absolutePath)
{
    std::string escaped;
    escaped.reserve(absolutePath.size() + 16);
    for (char c : absolutePath) {
        if (c == '%')
            escaped += "%25";
        else if (c == '/')
            escaped += "%2F";
        else
            escaped += c;
    }
    return escaped;
}

std::string makeBackupCopy(const std::string &slotPath, int slot, std::time_t now)
{
    const fs::path slotFile(slotPath);
    const std::string slotName = slotFile.filename().native();
    const fs::path shownGameFolder = absoluteFolderOf(slotFile);
    std::tm local{};
    if (!::localtime_r(&now, &local))
        throw BackupError((shownGameFolder / BackupFolderName / slotName).native());

    fs::path shownCopy;
    // The copy made in the folder `open` gives, pruned there; its path.
    auto copyIn = [&](const fs::path &shownFolder, auto open) -> std::optional<std::string> {
        int sequence = 1;
        try {
            const FileDescriptor folder = open();
            const std::string made = copyInto(folder.get(), slot, slotName, local, sequence);
            pruneCopies(folder.get(), slotName, made, KeptBackupCopies);
            return (shownFolder / made).native();
        } catch (const IoError &) {
            // Until the copy has its final name, errors name the first one
            // it would get.
            shownCopy = shownFolder / backupCopyName(slotName, local, sequence);
            return std::nullopt;
        }
    };

    const fs::path gameFolder = slotFile.has_parent_path() ? slotFile.parent_path() : fs::path(".");
    const FileDescriptor game = openAt(AT_FDCWD, gameFolder, O_RDONLY | O_DIRECTORY);
    if (auto made = copyIn(shownGameFolder / BackupFolderName, [&] { return openGameCopyFolder(game.get()); }))
        return *made;
    const fs::path home = stateHome();
    const fs::path escaped = escapedFolderName(shownGameFolder.native());
    if (auto made = copyIn(home / "velmora/backups" / escaped, [&] { return openStateCopyFolder(home, escaped); }))
        return *made;
    throw BackupError(shownCopy.native());
}

void SaveBackups::copyBeforeFirstWrite(const std::string &slotPath, int slot)
{
    if (m_copies.contains(slotPath))
        return;
    m_copies.emplace(slotPath, makeBackupCopy(slotPath, slot, std::time(nullptr)));
}

std::optional<std::string> SaveBackups::copyOf(const std::string &slotPath) const
{
    const auto copy = m_copies.find(slotPath);
    if (copy == m_copies.end())
        return std::nullopt;
    return copy->second;
}

} // namespace savegame
