// The two places of a slot file's copies, the game folder's folder of
// copies and the state folder's, and who owns and may read what is made
// there. For the copies' own code: a folder is opened only where it is the
// user's own, so that a link or a folder planted by someone else never
// chooses where we write and delete.
#pragma once

// lib
#include "fileaccess.h"
#include "folderlisting.h"

// Std
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// POSIX
#include <sys/stat.h>
#include <sys/types.h>

namespace savegame {

// Who may see a copy: no one the slot file keeps out. Its owner, the user
// who could read the slot to copy it, reads and writes it; the slot's group
// and others may read it where they may read the slot, and no one else may
// change it.
struct CopyAccess
{
    mode_t file;
    mode_t folder; // of a new folder of copies: entered by their readers
    gid_t group;   // the slot's, the only one its group bits speak for
    uid_t owner;   // the slot's, whose the copy is where root makes it for another user
};

[[nodiscard]] CopyAccess copyAccessFor(const struct stat &slotStatus);

// What we made, with status `info`, and the system gave another group than
// `group` (the folder's or our own) gets no group access: that was granted
// for `group` alone.
void keepGroupAccessTo(int made, const struct stat &info, gid_t group);

// The two places of a slot file's copies, as opened and as shown.
struct CopyPlaces
{
    explicit CopyPlaces(const std::string &slotPath);

    [[nodiscard]] std::filesystem::path shownGameCopies() const;
    [[nodiscard]] std::filesystem::path shownStateCopies() const;

    std::string slotName;
    std::filesystem::path gameFolder;
    std::filesystem::path shownGameFolder;
    std::filesystem::path home;
    std::filesystem::path escaped;
};

// The game folder's own folder of copies, made where missing.
[[nodiscard]] fileio::FileDescriptor openGameCopyFolder(int gameFolder, const CopyAccess &access);

// The game folder's folder of copies in the user's state folder, made
// where missing.
[[nodiscard]] fileio::FileDescriptor openStateCopyFolder(const CopyPlaces &places);

// The folder of copies of one of the places, if there is one, under the
// rules a copy is made there by, but never made: not open when missing, a
// link or not the user's own.
[[nodiscard]] fileio::FileDescriptor openExistingCopyFolder(const CopyPlaces &places, bool inStateFolder);

// The regular files of the open folder whose names `wanted` picks, with
// their status; links, folders and the rest are no files of ours.
template <class Wanted> std::vector<std::pair<std::string, struct stat>> filesIn(int folder, Wanted wanted)
{
    std::vector<std::pair<std::string, struct stat>> found;
    fileio::FolderListing listing(fileio::openAt(folder, ".", O_RDONLY | O_DIRECTORY));
    while (const std::optional<fileio::FolderEntry> entry = listing.next()) {
        if (entry->kind != fileio::FolderEntry::Kind::File || !wanted(entry->name))
            continue;
        const std::string name(entry->name);
        if (const std::optional<struct stat> info = fileio::statusAt(folder, name, false);
            info && S_ISREG(info->st_mode))
            found.emplace_back(name, *info);
    }
    return found;
}

} // namespace savegame
