#include "copyplaces.h"

// lib
#include "backupcopies.h"
#include "ioerror.h"
#include "userfolders.h"

// POSIX
#include <unistd.h>

using namespace fileio;

namespace savegame {

namespace fs = std::filesystem;

namespace {

// Whether a folder owned by `owner` in `parent` is ours to write and delete
// in: the user's running us, or, for root in another user's folder, that
// user's, the owner of what root makes there.
bool isOwnFolder(uid_t owner, int parent)
{
    return owner == ::geteuid() || (makesForAnotherUser(parent) && owner == statusOf(parent).st_uid);
}

// The folder `name` in `parent`, made with `mode` where missing, and only
// if it is our own (isOwnFolder). The group access of a new folder is for
// `group` alone.
FileDescriptor openOwnFolder(int parent, const std::string &name, mode_t mode, gid_t group)
{
    bool made = false;
    FileDescriptor folder = openOrMakeFolder(parent, name, mode, O_NOFOLLOW, made);
    const struct stat info = statusOf(folder.get());
    if (!S_ISDIR(info.st_mode) || !isOwnFolder(info.st_uid, parent))
        throw IoError(IoError::AccessDenied);
    if (made) {
        keepGroupAccessTo(folder.get(), info, group);
        // The new folder's own entry must last as well.
        syncFolder(parent);
    }
    return folder;
}

// An existing folder of copies `name` in `parent`, never made.
FileDescriptor openExistingCopyFolder(int parent, const std::string &name)
{
    FileDescriptor folder = openAt(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    try {
        if (folder.isOpen() && !isOwnFolder(statusOf(folder.get()).st_uid, parent))
            return {};
    } catch (const IoError &) {
        return {};
    }
    return folder;
}

// The folder of `slotPath` as a player can find it: relative paths are
// taken from the current directory, which is the game folder.
fs::path absoluteFolderOf(const std::string &slotPath)
{
    const std::string current = slotPath.starts_with('/') ? std::string() : currentFolder();
    const std::string path = current.empty() ? slotPath : current + '/' + slotPath;
    // A bare name where the current directory cannot be named: no folder
    // to show but the copies' own.
    if (path.find('/') == std::string::npos)
        return {};
    std::string folder = fs::path(folderOf(path)).lexically_normal().native();
    // "/games/" and "/games" are one folder.
    if (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    return folder;
}

} // namespace

CopyAccess copyAccessFor(const struct stat &slotStatus)
{
    const mode_t readers = slotStatus.st_mode & (S_IRGRP | S_IROTH);
    return {static_cast<mode_t>(S_IRUSR | S_IWUSR | readers), static_cast<mode_t>(S_IRWXU | readers | (readers >> 2)),
            slotStatus.st_gid, slotStatus.st_uid};
}

void keepGroupAccessTo(int made, const struct stat &info, gid_t group)
{
    if (info.st_gid != group && (info.st_mode & S_IRWXG) != 0)
        changeMode(made, info.st_mode & 07777 & ~static_cast<mode_t>(S_IRWXG));
}

CopyPlaces::CopyPlaces(const std::string &slotPath)
    : slotName(fileNameOf(slotPath))
    , gameFolder(folderOf(slotPath))
    , shownGameFolder(absoluteFolderOf(slotPath))
    , home(fileio::stateHome())
    , escaped(escapedFolderName(shownGameFolder.native()))
{
}

fs::path CopyPlaces::shownGameCopies() const
{
    return shownGameFolder / BackupFolderName;
}

fs::path CopyPlaces::shownStateCopies() const
{
    return home / "velmora/backups" / escaped;
}

FileDescriptor openGameCopyFolder(int gameFolder, const CopyAccess &access)
{
    require(gameFolder >= 0);
    return openOwnFolder(gameFolder, std::string(BackupFolderName), access.folder, access.group);
}

FileDescriptor openStateCopyFolder(const CopyPlaces &places)
{
    if (places.home.empty())
        throw IoError(IoError::FileNotFound);
    // Made as the user would have made it; its path is the user's own
    // choice, links and all.
    FileDescriptor folder = makeFolders(places.home, 0700);
    for (const fs::path &part : {fs::path("velmora"), fs::path("backups"), places.escaped})
        folder = openOwnFolder(folder.get(), part, 0700, ::getegid());
    return folder;
}

FileDescriptor openExistingCopyFolder(const CopyPlaces &places, bool inStateFolder)
{
    if (!inStateFolder) {
        const FileDescriptor game = openAt(AT_FDCWD, places.gameFolder, O_RDONLY | O_DIRECTORY);
        return game.isOpen() ? openExistingCopyFolder(game.get(), std::string(BackupFolderName)) : FileDescriptor();
    }
    if (places.home.empty())
        return {};
    // The state folder's own path is the user's choice, links and all.
    FileDescriptor folder = openAt(AT_FDCWD, places.home, O_RDONLY | O_DIRECTORY);
    for (const fs::path &part : {fs::path("velmora"), fs::path("backups"), places.escaped}) {
        if (!folder.isOpen())
            break;
        folder = openExistingCopyFolder(folder.get(), part);
    }
    return folder;
}

} // namespace savegame
