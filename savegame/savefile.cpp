#include "savefile.h"

// Std
#include <cerrno>
#include <utility>

// lib
#include "posixfile.h"

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace savegame {

SaveFile OpenSaveFile(const std::string &name)
{
    // No lock: the game may keep the file open alongside us, reading and
    // writing it, as it always could.
    SaveFile file(OpenExisting(name, O_RDWR));
    // A file marked read-only stays so for every user. Root's open ignores
    // the mode bits, so they are checked on the file that was opened.
    struct stat info = {};
    if (::fstat(file.m_fd, &info) != 0)
        throw IoError::fromErrno(errno);
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw IoError(IoError::AccessDenied);
    return file;
}

SaveFile::SaveFile(SaveFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

SaveFile &SaveFile::operator=(SaveFile &&other) noexcept
{
    if (this != &other) {
        CloseSaveFile();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

SaveFile::~SaveFile()
{
    CloseSaveFile();
}

void SaveFile::CloseSaveFile() noexcept
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

void SaveFile::SyncData() const
{
    if (m_fd < 0)
        throw IoError(EBADF);
    if (::fdatasync(m_fd) != 0)
        throw IoError::fromErrno(errno);
}

namespace {

// Repeats a positioned transfer until `size` bytes have moved, also after an
// interruption. A transfer that moves nothing raises `whenNothingMoved`: the
// end of the file for a read, a full disk for a write.
template <class Transfer>
void transferExactly(int fd, std::uint64_t offset, std::size_t size, int whenNothingMoved, Transfer transfer)
{
    if (fd < 0)
        throw IoError(EBADF);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t moved = transfer(done, static_cast<off_t>(offset + done));
        if (moved < 0) {
            if (errno == EINTR)
                continue;
            throw IoError::fromErrno(errno);
        }
        if (moved == 0)
            throw IoError(whenNothingMoved);
        done += static_cast<std::size_t>(moved);
    }
}

} // namespace

void SaveFile::readExactly(std::uint64_t offset, unsigned char *into, std::size_t size) const
{
    transferExactly(m_fd, offset, size, IoError::ReadBeyondEnd,
                    [&](std::size_t done, off_t at) { return ::pread(m_fd, into + done, size - done, at); });
}

void SaveFile::writeExactly(std::uint64_t offset, const unsigned char *from, std::size_t size) const
{
    transferExactly(m_fd, offset, size, IoError::DiskFull,
                    [&](std::size_t done, off_t at) { return ::pwrite(m_fd, from + done, size - done, at); });
}

std::uint8_t SaveFile::ReadByteField(std::uint64_t offset) const
{
    unsigned char byte = 0;
    readExactly(offset, &byte, 1);
    return byte;
}

std::uint16_t SaveFile::ReadWordField(std::uint64_t offset) const
{
    unsigned char bytes[2] = {};
    readExactly(offset, bytes, 2);
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void SaveFile::WriteByteField(std::uint64_t offset, std::int64_t value) const
{
    const unsigned char byte = static_cast<unsigned char>(value & 0xFF);
    writeExactly(offset, &byte, 1);
}

void SaveFile::WriteWordField(std::uint64_t offset, std::int64_t value) const
{
    const unsigned char bytes[2]
        = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF)};
    writeExactly(offset, bytes, 2);
}

std::uint16_t SaveFile::ReadField(std::uint64_t offset, FieldWidth width) const
{
    return width == FieldWidth::Word ? ReadWordField(offset) : ReadByteField(offset);
}

void SaveFile::WriteField(std::uint64_t offset, FieldWidth width, std::int64_t value) const
{
    if (width == FieldWidth::Word)
        WriteWordField(offset, value);
    else
        WriteByteField(offset, value);
}

} // namespace savegame
