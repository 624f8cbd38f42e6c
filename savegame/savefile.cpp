#include "savefile.h"

using namespace fileio;

namespace savegame {

SaveFile OpenSaveFile(const std::string &name)
{
    // No lock: the game may keep the file open alongside us, reading and
    // writing it, as it always could.
    struct stat status = {};
    FileDescriptor file = openRegularFile(name, O_RDWR, &status);
    // A file marked read-only stays so for every user. Root's open ignores
    // the mode bits, so they are checked on the file that was opened.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw IoError(IoError::AccessDenied);
    return SaveFile(std::move(file), status);
}

bool SaveFile::isStillNamed(const std::string &name) const
{
    const std::optional<struct stat> now = statusAt(AT_FDCWD, name, true);
    return now && now->st_dev == m_status.st_dev && now->st_ino == m_status.st_ino;
}

int SaveFile::openDescriptor() const
{
    if (!m_file.isOpen())
        throw IoError(EBADF);
    return m_file.get();
}

void SaveFile::readExactly(std::uint64_t offset, unsigned char *into, std::size_t size) const
{
    if (readAt(openDescriptor(), offset, into, size) != size)
        throw IoError(IoError::ReadBeyondEnd);
}

void SaveFile::writeExactly(std::uint64_t offset, const unsigned char *from, std::size_t size) const
{
    writeAt(openDescriptor(), offset, from, size);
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

std::uint16_t SaveFile::readField(std::uint64_t offset, FieldWidth width) const
{
    return width == FieldWidth::Word ? ReadWordField(offset) : ReadByteField(offset);
}

void SaveFile::writeField(std::uint64_t offset, FieldWidth width, std::int64_t value) const
{
    if (width == FieldWidth::Word)
        WriteWordField(offset, value);
    else
        WriteByteField(offset, value);
}

} // namespace savegame
