#include "ioerror.h"

// Std
#include <cerrno>

namespace savegame {

std::string IoErrorMessage(int code)
{
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case IoError::ReadBeyondEnd: return "Read beyond end of file";
    case IoError::DiskFull: return "Disk full";
    default: return "I/O error " + std::to_string(code);
    }
}

IoError::IoError(int code)
    : IoError(code, IoErrorMessage(code))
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
    case ENOENT: return IoError(2);
    case ENOTDIR:
    case ENAMETOOLONG: return IoError(3);
    case EMFILE:
    case ENFILE: return IoError(4);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return IoError(5);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return IoError(DiskFull);
    default: return IoError(err, "I/O error " + std::to_string(err));
    }
}

} // namespace savegame
