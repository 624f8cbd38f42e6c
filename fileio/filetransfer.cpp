// Bounded reads, positioned writes, the copy loop and flushes.
#include "fileaccess.h"

// lib
#include "ioerror.h"

// Std
#include <algorithm>
#include <vector>

// POSIX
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

} // namespace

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
