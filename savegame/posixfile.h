// The system calls the game's files are reached through, in one place: one
// owner of a file descriptor, one loop that retries an interrupted call, and
// the opening rule for files we did not make ourselves.
#pragma once

// Std
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace savegame {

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
// set, on failure.
[[nodiscard]] FileDescriptor openAt(int folder, const std::string &path, int flags, mode_t mode = 0) noexcept;

// fstat(2); raises IoError.
[[nodiscard]] struct stat statusOf(int fd);

// An existing regular file, opened as openAt does. Anything else (a folder,
// a FIFO, a device, a socket) is refused as "File access denied", as a
// folder in a file's place always was, and is never opened: opening alone
// acts on some devices. So is a file put in the place of the one looked at
// before it was opened. Its status goes to `status` where given. Raises
// IoError.
[[nodiscard]] FileDescriptor openRegularFile(const std::string &path, int flags, struct stat *status = nullptr);

// Whether what this run makes in the open folder `folder` is made for
// another user: the run is root's and the folder that user's, who would be
// locked out of a root-owned file or folder there. Raises IoError.
[[nodiscard]] bool makesForAnotherUser(int folder);

// Hands `made`, a file or folder just made in the open folder `folder` and
// still empty, to the folder's owner and group where makesForAnotherUser
// says so, as if they had made it. Raises IoError.
void giveToFolderOwner(int made, int folder);

// Reads from `offset` until `size` bytes have come or the file ends; the
// count read. Raises IoError.
[[nodiscard]] std::size_t readAt(int fd, std::uint64_t offset, unsigned char *into, std::size_t size);

// Writes all `size` bytes at `offset`; a write that stores nothing raises
// "Disk full", any other failure its IoError.
void writeAt(int fd, std::uint64_t offset, const unsigned char *from, std::size_t size);

// Puts the file's data on the storage device. Raises IoError.
void syncData(int fd);

// Puts the file's data and its length on the storage device. Raises IoError.
void syncFile(int fd);

// Makes the entries of the open folder `fd` durable. File systems that
// cannot sync a folder say EINVAL; there is nothing more to be done on
// them. Raises IoError.
void syncFolder(int fd);

} // namespace savegame
