#include "restorecopy.h"

// lib
#include "copyplaces.h"
#include "ioerror.h"
#include "memberfile.h"
#include "savefile.h"

// Std
#include <cerrno>
#include <vector>

using namespace fileio;

namespace savegame {

namespace {

// The whole of a regular file, bounded by MaxSlotFileSize.
std::vector<unsigned char> readWhole(int fd)
{
    const struct stat info = statusOf(fd);
    if (!S_ISREG(info.st_mode))
        throw IoError(IoError::AccessDenied);
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > MaxSlotFileSize)
        throw IoError(IoError::TooLarge);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    // A file cut short meanwhile is no whole copy.
    if (readAt(fd, 0, bytes.data(), bytes.size()) != bytes.size())
        throw IoError(IoError::ReadBeyondEnd);
    return bytes;
}

std::string_view asText(const std::vector<unsigned char> &bytes)
{
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

} // namespace

std::optional<BackupCopy> restoreBackupCopy(const std::string &slotPath, const BackupCopy &copy, std::time_t now)
{
    const CopyPlaces places{slotPath};
    const SaveFile saveFile = openSaveFile(slotPath);
    const int slotFile = saveFile.descriptor();
    if (!isBackupCopyName(copy.name, places.slotName))
        throw IoError(IoError::FileNotFound);
    const FileDescriptor folder = openExistingCopyFolder(places, copy.inStateFolder);
    if (!folder.isOpen())
        throw IoError(IoError::FileNotFound);
    // A copy of our own: never a link, a FIFO or a device put in its place,
    // which is not even opened.
    const FileDescriptor copyFile = openRegularFileAt(folder.get(), copy.name, O_RDONLY | O_NOFOLLOW);
    const std::vector<unsigned char> restored = readWhole(copyFile.get());
    const std::vector<unsigned char> before = readWhole(slotFile);
    if (restored == before)
        return std::nullopt;

    // The file the slot's name leads to, replaced in its own folder: a link
    // stays and leads to the restored file.
    const std::string target = canonicalPath(slotPath);
    if (target.empty())
        throw IoError::fromErrno(errno);
    const FileDescriptor targetFolder = openAt(AT_FDCWD, folderOf(target), O_RDONLY | O_DIRECTORY);
    require(targetFolder.isOpen());

    BackupCopy made = makeBackupCopy(slotPath, slotFile, now);
    if (!replaceWhole(targetFolder.get(), fileNameOf(target), saveFile.status(), asText(restored)))
        throw FileReplacedError(slotPath);
    return made;
}

} // namespace savegame
