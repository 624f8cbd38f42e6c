// The one layer that touches the file system: every file and folder the
// program reads, writes, lists or makes goes through here. Standard C++ and
// POSIX only. Descriptors are owned (FileDescriptor), interrupted calls are
// retried, files we did not make are opened only when they are regular
// files, and failures raise IoError.
#pragma once

// Std
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace fileio {

// Calls `call` again for as long as a signal interrupts it.
template <class Call> auto retryInterrupted(Call call) -> decltype(call())
{
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// Owns one file descriptor and closes it when it goes.
class FileDescriptor
{
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept
        : m_fd(fd)
    {
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor(FileDescriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other) {
            (void)close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~FileDescriptor() { (void)close(); }

    [[nodiscard]] int get() const noexcept { return m_fd; }
    [[nodiscard]] bool isOpen() const noexcept { return m_fd >= 0; }
    // Hands the descriptor to a new owner, such as fdopendir(3).
    [[nodiscard]] int release() noexcept { return std::exchange(m_fd, -1); }

    // Some file systems report a failed write only when the file is closed.
    bool close() noexcept;

private:
    int m_fd = -1;
};

// openat(2) relative to `folder` (AT_FDCWD: the current directory), with
// O_CLOEXEC, O_NOCTTY and O_NONBLOCK added: a FIFO or a device opens at once
// instead of blocking, and is then told apart by fstat. Not open, with errno
// set, on failure. For folders and for files this run creates; an existing
// file goes through openRegularFile.
[[nodiscard]] FileDescriptor openAt(int folder, const std::string &path, int flags, mode_t mode = 0) noexcept;

// fstat(2); raises IoError.
[[nodiscard]] struct stat statusOf(int fd);

// fstatat(2) of `name` in `folder`, through a final link where
// `followLink`; none, with errno set, when nothing can be looked at there.
[[nodiscard]] std::optional<struct stat> statusAt(int folder, const std::string &name, bool followLink) noexcept;

// Whether nothing stands at the path, not even a dangling link.
[[nodiscard]] bool isAbsent(const std::string &path) noexcept;

// An existing regular file `name` in `folder`, opened as openAt does.
// Anything else (a folder, a FIFO, a device, a socket) is refused as "File
// access denied" and is never opened: opening alone acts on some devices.
// So is a file put in the place of the one looked at before it was opened.
// A final link is followed unless `flags` hold O_NOFOLLOW. Opened for
// writing, it must also be one mayWriteTo takes. Its status goes to
// `status` where given. Raises IoError.
[[nodiscard]] FileDescriptor openRegularFileAt(int folder, const std::string &name, int flags,
                                               struct stat *status = nullptr);

// The same, by a path from the current directory.
[[nodiscard]] inline FileDescriptor openRegularFile(const std::string &path, int flags, struct stat *status = nullptr)
{
    return openRegularFileAt(AT_FDCWD, path, flags, status);
}

// Whether the regular file `target` may be written through the entry
// `named` (as lstat sees it) of a folder of owner `folderOwner`: a link
// leads only to its own owner's file, one another user planted would
// otherwise have a root run write over any file of the system; root, in
// another user's folder, writes only that user's files; and a file without
// its owner's write bit is left alone, by root as well.
[[nodiscard]] bool mayWriteTo(const struct stat &named, const struct stat &target, uid_t folderOwner) noexcept;

// The folder part of a path: what stands before its last slash, "/" for a
// name in the root folder, "." for a bare name. Nothing is resolved.
[[nodiscard]] std::string folderOf(std::string_view path);

// The part of a path after its last slash.
[[nodiscard]] std::string fileNameOf(std::string_view path);

// The owner of the folder that holds `name` of `folder`. Raises IoError.
[[nodiscard]] uid_t ownerOfFolderOf(int folder, const std::string &name);

// The current folder as an absolute path; empty when it cannot be told.
[[nodiscard]] std::string currentFolder();

// Makes the folder at `path` the current one; false, with errno set, when
// it cannot be entered.
[[nodiscard]] bool enterFolder(const std::string &path) noexcept;

// What tells one file from every other while the system runs: its device
// and inode, and its time of birth where the file system keeps one, so
// that an inode number used again for a new file is still told apart.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;

    auto operator<=>(const FileIdentity &) const = default;
};

// The identity of the open file. Raises IoError.
[[nodiscard]] FileIdentity identityOf(int fd);

// Whether the folder at `path` takes new files from this run's effective
// user.
[[nodiscard]] bool takesNewFiles(const std::string &path) noexcept;

// The path with every link and "." or ".." resolved; empty when something
// on it is missing.
[[nodiscard]] std::string canonicalPath(const std::string &path);

// The folder of the running executable, as the kernel names it.
[[nodiscard]] std::string executableFolder();

// Whether what this run makes in the open folder `folder` is made for
// another user: the run is root's and the folder that user's, who would be
// locked out of a root-owned file or folder there. Raises IoError.
[[nodiscard]] bool makesForAnotherUser(int folder);

// Hands `made`, a file or folder just made in the open folder `folder` and
// still empty, to the folder's owner and group where makesForAnotherUser
// says so, as if they had made it. Raises IoError.
void giveToFolderOwner(int made, int folder);

// fchown(2) and fchmod(2); raise IoError.
void changeOwner(int fd, uid_t owner, gid_t group);
void changeMode(int fd, mode_t mode);

// The folder `name` in `parent`, made with `mode` where missing and then
// given to the parent's owner as giveToFolderOwner does; `made` tells
// whether it was. `flags` are added to the open (O_NOFOLLOW). Raises
// IoError.
[[nodiscard]] FileDescriptor openOrMakeFolder(int parent, const std::string &name, mode_t mode, int flags, bool &made);

// The folder at `path` (from the current directory where relative), with
// each missing folder on the way made with `mode` as openOrMakeFolder makes
// it: mkdir -p. Links on the way are followed: the path is the user's
// choice. Raises IoError.
[[nodiscard]] FileDescriptor makeFolders(const std::string &path, mode_t mode);

// Removes the file or, with AT_REMOVEDIR, the empty folder `name` of
// `folder`; whether it went.
bool removeAt(int folder, const std::string &name, int flags = 0) noexcept;

// Removes a file of a folder when the scope ends, unless told to keep it:
// what is made under a name of our own goes again on every failure.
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
    ~RemovedUnlessKept();

    // The file has been renamed: that name goes instead.
    void moveTo(std::string name) { m_name = std::move(name); }
    void keep() noexcept { m_kept = true; }

private:
    int m_folder;
    std::string m_name;
    bool m_kept = false;
};

// Gives the file `from` of `folder` the name `to` there without replacing
// a file, also where the file system cannot rename so (then by a second
// link): true when named, false with errno when not.
[[nodiscard]] bool renameWithoutReplacing(int folder, const std::string &from, const std::string &to) noexcept;

// Reads from `offset` until `size` bytes have come or the file ends; the
// count read. Raises IoError.
[[nodiscard]] std::size_t readAt(int fd, std::uint64_t offset, unsigned char *into, std::size_t size);

// The file's bytes from its start, none when it holds more than `bound`.
// Raises IoError.
[[nodiscard]] std::optional<std::string> readBounded(int fd, std::size_t bound);

// Writes all `size` bytes at `offset`; a write that stores nothing raises
// "Disk full", any other failure its IoError.
void writeAt(int fd, std::uint64_t offset, const unsigned char *from, std::size_t size);

// Gives the file the length `size`. Raises IoError.
void truncateTo(int fd, std::uint64_t size);

// Copies the file `from` from its start into the empty file `to`, flushed:
// its bytes as far as it goes, which is no more than `bound`; a file that
// holds more raises "File too large". Raises IoError.
void copyContent(int from, int to, std::uint64_t bound);

// Raises the error of the failed call that left `errno`.
void require(bool succeeded);

// The whole of `bytes` into the open file, cut to their length and flushed.
// Raises IoError.
void writeWhole(int fd, std::string_view bytes);

// How many names a temporary beside a file tries before it gives up.
inline constexpr int TemporaryAttempts = 100;

// The name of our own temporary beside `name`: a hidden name of a shape no
// user's file takes, ".<name>.partial-<process>-<attempt>".
[[nodiscard]] std::string temporaryName(std::string_view name, pid_t process, int attempt);

// The process that made `temporary`, where it is exactly a name
// temporaryName gives for `name`: a user's hidden file of a like shape is
// none of ours.
[[nodiscard]] std::optional<pid_t> temporaryMaker(std::string_view temporary, std::string_view name);

// Removes from the open folder `folder` the temporaries beside any of
// `names` that a run stopped meanwhile left: only regular files of this
// run's user, named exactly as temporaryName names them, whose process no
// longer runs. A file of a like name that is someone else's, or whose
// process still runs, stays.
void removeLeftoverTemporaries(int folder, const std::vector<std::string> &names);

// A new file of a temporary name beside `name` in the open folder `folder`,
// with `mode`, never made through a link planted there; its name goes to
// `temporary`. Not open, with errno set, where none can be made.
[[nodiscard]] FileDescriptor createTemporary(int folder, std::string_view name, mode_t mode,
                                             std::string &temporary) noexcept;

// Gives the file at `path` the content `bytes`, keeping its mode: written
// under a temporary name beside it, flushed and renamed over it, so that a
// failure leaves the old file whole; straight into the file only where its
// folder takes no new file. A link is written through to the regular file
// it leads to, beside which the new file is made, where mayWriteTo takes
// that file. A file put in the place of the one looked at, or in an empty
// place, meanwhile is never replaced. What root makes in another user's
// folder is given to that folder's owner. The temporaries a stopped run
// left beside the file go first (removeLeftoverTemporaries). Raises
// IoError.
void replaceContent(const std::string &path, std::string_view bytes);

// Puts `bytes` in the place of the regular file `name` of the open folder
// `folder`, which was `old` when looked at: a new file with old's owner,
// group and mode takes them, is flushed and renamed over it, so that a stop
// at any moment leaves the name with the old file or the new one, each
// whole. Refused where such a file cannot be made there (the folder takes
// no new file, or its owner or group cannot be given). False, with nothing
// changed, where the name no longer stands for `old`. The temporaries a
// stopped run left go first. Raises IoError.
[[nodiscard]] bool replaceWhole(int folder, const std::string &name, const struct stat &old, std::string_view bytes);

// Puts the file's data on the storage device. Raises IoError.
void syncData(int fd);

// Puts the file's data and its length on the storage device. Raises IoError.
void syncFile(int fd);

// Makes the entries of the open folder `fd` durable. File systems that
// cannot sync a folder say EINVAL; there is nothing more to be done on
// them. Raises IoError.
void syncFolder(int fd);

} // namespace fileio
