// The copies one run of the program makes: one per file, before its first
// write, so that the copy holds the file as it was before the run changed
// it. Files are told apart by their identity, not their names: a slot file
// another program put in the place of one copied gets its own copy. One
// object per run, held by whoever holds the windows that save and restore.
#pragma once

// lib
#include "backupcopies.h"
#include "fileaccess.h"

// Std
#include <map>
#include <optional>
#include <string>

namespace savegame {

class SaveBackups
{
public:
    // Copies the slot file, open as `slotFile` and named `slotPath`
    // relative to the current directory, unless this run has copied that
    // file already. Raises BackupError (IoError where the file cannot be
    // looked at); the next call tries again.
    void copyBeforeFirstWrite(const std::string &slotPath, int slotFile);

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

    // The copy this run made of the file `slotPath` stood for at its last
    // copyBeforeFirstWrite, if it made one.
    [[nodiscard]] std::optional<BackupCopy> copyOf(const std::string &slotPath) const;

private:
    // The copy of each file copied.
    std::map<fileio::FileIdentity, BackupCopy> m_copies;
    // The file each name stood for when last asked, by the name the
    // program gave: all relative to the game folder, which stays the
    // current one.
    std::map<std::string, fileio::FileIdentity> m_named;
};

} // namespace savegame
