#include "savebackup.h"

// lib
#include "posixfile.h"

// Std
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

// POSIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace savegame {

namespace {

constexpr std::string_view TimeShape = "dddd-dd-dd_dd-dd-dd";

int OpenRetrying(const std::string &path, int flags, mode_t mode = 0)
{
    return retryInterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode); });
}

class Descriptor
{
public:
    explicit Descriptor(int fd) noexcept
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { (void)close(); }

    [[nodiscard]] int get() const noexcept { return m_fd; }

    // A file system may report a failed write only when the file is closed.
    bool close() noexcept
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Removes a file when the scope ends, unless told to keep it.
class RemovedUnlessKept
{
public:
    explicit RemovedUnlessKept(std::string path)
        : m_path(std::move(path))
    {
    }
    RemovedUnlessKept(const RemovedUnlessKept &) = delete;
    RemovedUnlessKept &operator=(const RemovedUnlessKept &) = delete;
    ~RemovedUnlessKept()
    {
        if (!m_kept)
            ::unlink(m_path.c_str());
    }

    void moveTo(std::string path) { m_path = std::move(path); }
    void keep() noexcept { m_kept = true; }

private:
    std::string m_path;
    bool m_kept = false;
};

bool writeAll(int fd, const unsigned char *from, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, from, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Everything `from` holds, from its start to its end, into `to`.
bool copyAll(int from, int to)
{
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(to, buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

// Makes a folder's entries durable. File systems that cannot sync a folder
// say EINVAL; there is nothing more to be done on them.
bool syncFolder(const std::string &folder)
{
    const Descriptor dir(OpenRetrying(folder, O_RDONLY | O_DIRECTORY));
    if (dir.get() < 0)
        return false;
    return ::fsync(dir.get()) == 0 || errno == EINVAL;
}

// A dangling symbolic link counts, and so does a name that cannot be looked at.
bool nameTaken(const std::string &path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::string parentOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path as a player can find it: relative paths are taken from the
// current directory, which is the game folder.
std::string absolutePath(const std::string &path)
{
    if (path.starts_with('/'))
        return path;
    char *cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return path;
    std::string result(cwd);
    std::free(cwd);
    if (!result.ends_with('/'))
        result += '/';
    return result + path;
}

} // namespace

std::string BackupCopyName(std::string_view slotName, const std::tm &when, int sequence)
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

bool IsBackupCopyName(std::string_view name, std::string_view slotName)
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

std::string MakeBackupCopy(const std::string &slotFile, const std::string &folder, std::time_t now)
{
    const std::string slotName = fileNameOf(slotFile);
    const std::string shownFolder = absolutePath(folder);
    std::tm local{};
    if (!::localtime_r(&now, &local))
        throw BackupError(shownFolder + '/' + slotName);
    int sequence = 1;
    // Until the copy has its final name, errors name the first one it would get.
    auto shownCopy = [&] { return shownFolder + '/' + BackupCopyName(slotName, local, sequence); };

    if (::mkdir(folder.c_str(), 0777) == 0) {
        // The new folder's own entry must last as well.
        if (!syncFolder(parentOf(folder))) {
            ::rmdir(folder.c_str());
            throw BackupError(shownCopy());
        }
    } else if (errno != EEXIST) {
        throw BackupError(shownCopy());
    }

    Descriptor slot(OpenRetrying(slotFile, O_RDONLY));
    if (slot.get() < 0)
        throw BackupError(shownCopy());

    // A name of our own, created new: never a file or a link planted there.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = folder + "/." + slotName + ".partial-" + std::to_string(::getpid()) + '-' + std::to_string(attempt);
        fd = OpenRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw BackupError(shownCopy());
    RemovedUnlessKept cleanup(temporary);
    Descriptor copy(fd);

    if (!copyAll(slot.get(), copy.get()) || ::fsync(copy.get()) != 0 || !copy.close())
        throw BackupError(shownCopy());
    slot.close();

    while (nameTaken(folder + '/' + BackupCopyName(slotName, local, sequence))) {
        if (sequence == MaxCopiesPerSecond)
            throw BackupError(shownCopy());
        ++sequence;
    }
    const std::string copyName = folder + '/' + BackupCopyName(slotName, local, sequence);
    if (::rename(temporary.c_str(), copyName.c_str()) != 0)
        throw BackupError(shownCopy());
    // A copy whose name may not last is none to rely on: from here a
    // failure removes the copy itself.
    cleanup.moveTo(copyName);
    if (!syncFolder(folder))
        throw BackupError(shownCopy());
    cleanup.keep();
    return shownCopy();
}

void PruneBackupCopies(const std::string &folder, std::string_view slotName, std::size_t keep)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    // Only files count: a folder or a link of that name is none of ours.
    std::vector<std::string> copies;
    while (const dirent *entry = ::readdir(dir)) {
        struct stat info = {};
        if (IsBackupCopyName(entry->d_name, slotName) && ::lstat((folder + '/' + entry->d_name).c_str(), &info) == 0
            && S_ISREG(info.st_mode))
            copies.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (copies.size() <= keep)
        return;
    // Fixed-width times and suffixes: the order of the names is their age.
    std::sort(copies.begin(), copies.end());
    copies.resize(copies.size() - keep);
    for (const std::string &name : copies)
        ::unlink((folder + '/' + name).c_str());
}

void SaveBackups::copyBeforeFirstWrite(const std::string &slotFile, int)
{
    if (m_copied.contains(slotFile))
        return;
    MakeBackupCopy(slotFile, m_folder, std::time(nullptr));
    m_copied.insert(slotFile);
    PruneBackupCopies(m_folder, fileNameOf(slotFile), KeptBackupCopies);
}

} // namespace savegame
