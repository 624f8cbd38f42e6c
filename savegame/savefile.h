#pragma once

// lib
#include "fileaccess.h"
#include "ioerror.h"
#include "savelayout.h"

// Std
#include <cstdint>
#include <string>

namespace savegame {

// One open save file, addressed by absolute offset. Every read and write
// goes straight to the file (nothing is cached) and the file is closed when
// the object goes, on every path. A write never checks the file's length:
// callers read the same field first, which fails with code 100 beyond the
// end, because a positioned write past the end would lengthen the file.
class SaveFile
{
public:
    friend SaveFile OpenSaveFile(const std::string &name);

    [[nodiscard]] std::uint8_t ReadByteField(std::uint64_t offset) const;
    [[nodiscard]] std::uint16_t ReadWordField(std::uint64_t offset) const;
    void WriteByteField(std::uint64_t offset, std::int64_t value) const;
    void WriteWordField(std::uint64_t offset, std::int64_t value) const;

    // The field as the layout gives its width, for uniform loops over it.
    [[nodiscard]] std::uint16_t readField(std::uint64_t offset, FieldWidth width) const;
    void writeField(std::uint64_t offset, FieldWidth width, std::int64_t value) const;

    void CloseSaveFile() noexcept { (void)m_file.close(); }

    [[nodiscard]] int descriptor() const noexcept { return m_file.get(); }
    // The file as it was when opened.
    [[nodiscard]] const struct stat &status() const noexcept { return m_status; }
    // Whether `name` still stands for the file that was opened, rather than
    // one another program renamed over it.
    [[nodiscard]] bool isStillNamed(const std::string &name) const;

private:
    SaveFile(fileio::FileDescriptor file, const struct stat &status) noexcept
        : m_file(std::move(file))
        , m_status(status)
    {
    }
    void readExactly(std::uint64_t offset, unsigned char *into, std::size_t size) const;
    void writeExactly(std::uint64_t offset, const unsigned char *from, std::size_t size) const;
    [[nodiscard]] int openDescriptor() const;

    fileio::FileDescriptor m_file;
    struct stat m_status = {};
};

// Opens an existing regular file for reading and writing; never creates or
// truncates it. Raises IoError.
[[nodiscard]] SaveFile OpenSaveFile(const std::string &name);

} // namespace savegame
