#pragma once

// lib
#include "fileaccess.h"

// Std
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// POSIX
#include <sys/types.h>

namespace fileio {
class FileDescriptor;
}

namespace savegame {

// Copies of slot files, kept so that a save can be undone by hand: the first
// write to a slot file in a run is preceded by a whole copy of the file,
// named after the slot file and the local time of the copy
// ("konung3.sa3.2026-12-14_09-30-12"). The copy goes into this folder of the
// game folder; where that cannot take it (the game folder is read-only, or
// the name is a link, a file or a folder of another user, which whoever can
// write the game folder could have planted; for root, the game folder's
// owner is no other user, and what root makes there is theirs), into the
// state folder:
// $XDG_STATE_HOME/velmora/backups/<escapedFolderName of the game folder>/,
// ~/.local/state standing in for an unset $XDG_STATE_HOME.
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

// The name of the copy of `slotName` made at local time `when`. The first
// copy within a second is sequence 1 and has no suffix; further ones get
// "-02" to "-99", so that names still sort by age.
[[nodiscard]] std::string backupCopyName(std::string_view slotName, const std::tm &when, int sequence);
inline constexpr int MaxCopiesPerSecond = 99;

// Whether `name` is exactly a name backupCopyName gives for `slotName`.
[[nodiscard]] bool isBackupCopyName(std::string_view name, std::string_view slotName);

// The game folder's absolute path as one file name in the state folder:
// every "%" becomes "%25" and every "/" becomes "%2F", nothing else changes,
// so the path can be read back by undoing the two.
[[nodiscard]] std::string escapedFolderName(std::string_view absolutePath);

// Copies the slot file open as `slot` and named `slotPath` (relative paths
// from the current directory) whole, named by backupCopyName for
// the local time of `now`, into the first place that takes it; never
// replaces a file. The copy is written under a temporary name, flushed and
// renamed into place, so that the name of a copy only ever stands for a
// complete one. Then the older copies of the slot in that place are pruned
// to the newest KeptBackupCopies. Returns the copy's path. Raises
// BackupError and then leaves nothing behind; "File too large" (IoError)
// for a slot file beyond MaxSlotFileSize, which is tried nowhere.
std::string makeBackupCopy(const std::string &slotPath, int slot, std::time_t now);

// A copy of a slot file as found in one of the two places.
struct BackupCopy
{
    // Absolute where the current directory can be named, as a player finds it.
    std::string path;
    std::string name;
    // The local time it was made, as its name gives it.
    std::tm made{};
    bool inStateFolder = false;
    // Its length when listed.
    std::uint64_t size = 0;
    // Whether its name gives a local time that has been, before the
    // listing: only such a copy is part of the slot file's history. A clock
    // once set ahead names copies for the future; a name may also give a
    // time no clock shows (month 13).
    bool madeInThePast = true;
};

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

// Puts `copy` back into the slot file `slotPath`, whole or not at all: the
// slot file must open as a save does (a regular file of MaxSlotFileSize at
// the most, for reading and writing, a link only to its owner's file), and
// the copy be no larger; then a copy of the slot file as it is now is made
// by makeBackupCopy, so that the restore can be undone in turn; then a new
// file with the slot file's owner, group and mode takes the copy's bytes
// beside it, is flushed and renamed over it (fileio::replaceWhole), so that
// a stop at any moment leaves the slot file as it was or wholly restored. A
// link stays, and leads to the restored file. Returns the path of the copy
// made first; none when the slot file already held the copy's bytes and
// nothing was written. Raises IoError, BackupError or FileReplacedError.
std::optional<std::string> restoreBackupCopy(const std::string &slotPath, const BackupCopy &copy, std::time_t now);

// The copies one run of the program makes: one per file, before its first
// write, so that the copy holds the file as it was before the run changed
// it. Files are told apart by their identity, not their names: a slot file
// another program put in the place of one copied gets its own copy.
class SaveBackups
{
public:
    // Copies the slot file, open as `slot` and named `slotPath` relative to
    // the current directory, unless this run has copied that file already.
    // Raises BackupError (IoError where the file cannot be looked at); the
    // next call tries again.
    void copyBeforeFirstWrite(const std::string &slotPath, int slot);

    // Copies the file `slotPath` last stood for again before its next
    // write: something else (a restore) changed it since its copy.
    void forget(const std::string &slotPath);

    // Copies every slot file again: the game folder the names are relative
    // to is another one now.
    void forgetAll()
    {
        m_copies.clear();
        m_named.clear();
    }

    // The path of the copy this run made of the file `slotPath` stood for
    // at its last copyBeforeFirstWrite, if it made one.
    [[nodiscard]] std::optional<std::string> copyOf(const std::string &slotPath) const;

private:
    // The copy of each file copied.
    std::map<fileio::FileIdentity, std::string> m_copies;
    // The file each name stood for when last asked, by the name the
    // program gave: all relative to the game folder, which stays the
    // current one.
    std::map<std::string, fileio::FileIdentity> m_named;
};

} // namespace savegame
