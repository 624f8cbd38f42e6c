// Putting a listed copy back into its slot file: a transaction of its own,
// beside the save's.
#pragma once

// lib
#include "backupcopies.h"

// Std
#include <ctime>
#include <optional>
#include <string>

namespace savegame {

// Puts `copy` back into the slot file `slotPath`, whole or not at all: the
// slot file must open as a save does (a regular file of MaxSlotFileSize at
// the most, for reading and writing, a link only to its owner's file), and
// the copy be no larger; then a copy of the slot file as it is now is made
// by makeBackupCopy, so that the restore can be undone in turn; then a new
// file with the slot file's owner, group and mode takes the copy's bytes
// beside it, is flushed and renamed over it (fileio::replaceWhole), so that
// a stop at any moment leaves the slot file as it was or wholly restored. A
// link stays, and leads to the restored file. Returns the copy made first;
// none when the slot file already held the copy's bytes and nothing was
// written. Raises IoError, BackupError or FileReplacedError.
std::optional<BackupCopy> restoreBackupCopy(const std::string &slotPath, const BackupCopy &copy, std::time_t now);

} // namespace savegame
