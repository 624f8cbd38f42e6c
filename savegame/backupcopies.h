// Copies of slot files, kept so that a save can be undone by hand: the first
// write to a slot file in a run is preceded by a whole copy of the file,
// named by backupCopyName after the slot file and the local time of the
// copy. The copy goes into this folder of the game folder; where that
// cannot take it (the game folder is read-only, or the name is a link, a
// file or a folder of another user, which whoever can write the game folder
// could have planted; for root, the game folder's owner is no other user,
// and what root makes there is theirs), into the state folder:
// $XDG_STATE_HOME/velmora/backups/<escapedFolderName of the game folder>/,
// ~/.local/state standing in for an unset $XDG_STATE_HOME.
#pragma once

// lib
#include "copynames.h"
#include "fileaccess.h"

// Std
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace savegame {

inline constexpr std::string_view BackupFolderName = "velmora-backup";
// Copies of a slot file kept besides the one just made.
inline constexpr std::size_t KeptBackupCopies = 10;

// "Unable to write to <path>": a copy could not be made in any place. The
// path is the copy's name in the last place tried, absolute where the
// current directory can be named.
class BackupError : public std::runtime_error
{
public:
    explicit BackupError(const std::string &copyPath)
        : std::runtime_error("Unable to write to " + copyPath)
        , m_copyPath(copyPath)
    {
    }

    [[nodiscard]] const std::string &copyPath() const noexcept { return m_copyPath; }

private:
    std::string m_copyPath;
};

// A copy of a slot file in one of the two places, as made or found there.
struct BackupCopy
{
    // The folder of copies that holds it, absolute where the current
    // directory can be named, as a player finds it.
    std::string folder;
    std::string name;
    // The local time it was made, as its name gives it.
    std::tm made{};
    // In the state folder's folder of copies, else the game folder's.
    bool inStateFolder = false;
    // Its length when made or listed.
    std::uint64_t size = 0;
    // Whether its name gives a local time that has been, before the
    // listing: only such a copy is part of the slot file's history. A clock
    // once set ahead names copies for the future; a name may also give a
    // time no clock shows (month 13).
    bool madeInThePast = true;

    [[nodiscard]] std::string path() const { return folder + '/' + name; }
};

// Copies the slot file open as `slotFile` and named `slotPath` (relative
// paths from the current directory) whole, named by backupCopyName for the
// local time of `now`, into the first place that takes it; never replaces a
// file. The copy is written under a temporary name, flushed and renamed
// into place, so that the name of a copy only ever stands for a complete
// one. Then the older copies of the slot in that place are pruned to the
// newest KeptBackupCopies. Returns the copy. Raises BackupError and then
// leaves nothing behind; "File too large" (IoError) for a slot file beyond
// MaxSlotFileSize, which is tried nowhere.
BackupCopy makeBackupCopy(const std::string &slotPath, int slotFile, std::time_t now);

// The copies of the slot file `slotPath` (relative to the current
// directory) in both places that can hold the slot's party: the copies
// made in the past, newest first by name, then the others, as oddly named,
// by name; where both places hold the same name, the game folder's first.
// A copy shorter than the slot file's member records (as its party size
// byte counts them, the hero's at least) is none to put back. Only regular
// files, and only in folders of the user's own, as a copy would be made
// there; nothing is created. Raises nothing: a place that cannot be read
// holds none.
[[nodiscard]] std::vector<BackupCopy> listBackupCopies(const std::string &slotPath, std::time_t now);
[[nodiscard]] inline std::vector<BackupCopy> listBackupCopies(const std::string &slotPath)
{
    return listBackupCopies(slotPath, std::time(nullptr));
}

// The listed copy, opened for reading under the rules it was listed by: a
// regular file of its own name, no link, in a folder of copies of the
// user's own. Raises IoError ("File not found" where it has gone).
[[nodiscard]] fileio::FileDescriptor openListedCopy(const std::string &slotPath, const BackupCopy &copy);

// The file length that holds every field of the first `partySize` members
// (the hero's alone for a size of 0 or beyond the six members).
[[nodiscard]] std::uint64_t lengthHoldingParty(int partySize);

} // namespace savegame
