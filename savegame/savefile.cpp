#include "savefile.h"

// Std
#include <cerrno>
#include <utility>

// POSIX
#include <fcntl.h>
#include <unistd.h>

namespace savegame {

SaveFile OpenSaveFile(const std::string &name)
{
    // Windows opened the file sharing read and write with other programs.
    // Linux has no mandatory sharing modes, so the file is opened without
    // any lock and the game may keep it open alongside us.
    int fd;
    do {
        fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw IoError::fromErrno(errno);
    return SaveFile(fd);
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

void SaveFile::readExactly(std::uint64_t offset, unsigned char *into, std::size_t size) const
{
    if (m_fd < 0)
        throw IoError(EBADF);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(m_fd, into + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw IoError::fromErrno(errno);
        }
        if (got == 0)
            throw IoError(IoError::ReadBeyondEnd);
        done += static_cast<std::size_t>(got);
    }
}

void SaveFile::writeExactly(std::uint64_t offset, const unsigned char *from, std::size_t size) const
{
    if (m_fd < 0)
        throw IoError(EBADF);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(m_fd, from + done, size - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw IoError::fromErrno(errno);
        }
        if (put == 0)
            throw IoError(IoError::DiskFull);
        done += static_cast<std::size_t>(put);
    }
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
