/*
 * Turns error numbers into exceptions whose code and text belong together. fromErrno folds related
 * system errors into a few codes, and the public constructor takes the text for such a code from
 * ioErrorMessage.
 */
#include "ioerror.h"

// Std
#include <cerrno>

namespace fileio {

std::string ioErrorMessage(int code)
{
    switch (code) {
    case IoError::FileNotFound: return "File not found";
    case IoError::InvalidFilename: return "Invalid filename";
    case IoError::TooManyOpenFiles: return "Too many open files";
    case IoError::AccessDenied: return "File access denied";
    case IoError::ReadBeyondEnd: return "Read beyond end of file";
    case IoError::DiskFull: return "Disk full";
    case IoError::TooLarge: return "File too large";
    default: return "I/O error " + std::to_string(code);
    }
}

IoError::IoError(int code)
    : IoError(code, ioErrorMessage(code))
{
}

IoError::IoError(int code, const std::string &message)
    : std::runtime_error(message)
    , m_code(code)
{
}

IoError IoError::fromErrno(int err)
{
    switch (err) {
    case ENOENT: return IoError(FileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG: return IoError(InvalidFilename);
    case EMFILE:
    case ENFILE: return IoError(TooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP: // a link where none may be followed
    case ENXIO: // a socket, or a device with nothing behind it
    case ENODEV:
    case ETXTBSY: return IoError(AccessDenied);
    case ENOSPC:
    case EDQUOT:
    // A file grown past the system's limit counts as a full disk; TooLarge stays for bounds set by
    // a reader.
    case EFBIG: return IoError(DiskFull);
    // The private constructor bypasses ioErrorMessage, which would call ESRCH, number 3, an
    // invalid filename.
    default: return IoError(err, "I/O error " + std::to_string(err));
    }
}

} // namespace fileio
