#pragma once

// Std
#include <stdexcept>
#include <string>

namespace fileio {

// A failed open, read or write of a file. The code is the system's
// error number or one of the codes below; the message is chosen by code.
class IoError : public std::runtime_error
{
public:
    static constexpr int FileNotFound = 2;
    static constexpr int InvalidFilename = 3;
    static constexpr int TooManyOpenFiles = 4;
    static constexpr int AccessDenied = 5;
    static constexpr int ReadBeyondEnd = 100;
    static constexpr int DiskFull = 101;
    // A file larger than the bound its reader sets.
    static constexpr int TooLarge = 102;

    // The error of the given code with the message the code chooses.
    explicit IoError(int code);

    [[nodiscard]] int code() const noexcept { return m_code; }

    // The error of a failed system call. Linux's error numbers are mapped
    // onto the codes the messages are chosen by; an unmapped number keeps
    // itself as code with "I/O error %d", even where it collides with one
    // of the mapped codes (EIO is 5, yet no access was denied).
    [[nodiscard]] static IoError fromErrno(int err);

private:
    IoError(int code, const std::string &message);

    int m_code;
};

[[nodiscard]] std::string ioErrorMessage(int code);

// A write's error when the path no longer stands for the file that was
// written: another program renamed a file over it meanwhile.
class FileReplacedError : public std::runtime_error
{
public:
    explicit FileReplacedError(const std::string &path)
        : std::runtime_error(path + " was replaced by another program while it was being saved")
        , m_path(path)
    {
    }

    [[nodiscard]] const std::string &path() const noexcept { return m_path; }

private:
    std::string m_path;
};

} // namespace fileio
