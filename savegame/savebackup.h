#pragma once

// Std
#include <cstddef>
#include <ctime>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace savegame {

// Copies of slot files, kept so that a save can be undone by hand: the first
// write to a slot file in a run is preceded by a whole copy of the file in
// this folder of the game folder, named after the slot file and the local
// time of the copy ("konung3.sa3.2026-12-14_09-30-12").
inline constexpr std::string_view BackupFolderName = "velmora-backup";
inline constexpr std::size_t KeptBackupCopies = 10;

// "Unable to write to <path>": a copy could not be made. The path is the
// copy's name in the backup folder, absolute where the current directory
// can be named.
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
[[nodiscard]] std::string BackupCopyName(std::string_view slotName, const std::tm &when, int sequence);
inline constexpr int MaxCopiesPerSecond = 99;

// Whether `name` is exactly a name BackupCopyName gives for `slotName`.
[[nodiscard]] bool IsBackupCopyName(std::string_view name, std::string_view slotName);

// Copies the file `slotFile` whole into `folder` (created if missing), named
// by BackupCopyName for the local time of `now`; never replaces a file. The
// copy is written under a temporary name, flushed and renamed into place, so
// that the name of a copy only ever stands for a complete one. Returns the
// copy's path. Raises BackupError and then leaves nothing behind.
std::string MakeBackupCopy(const std::string &slotFile, const std::string &folder, std::time_t now);

// Deletes the copies of `slotName` in `folder` but the newest `keep`, newest
// by name. Touches nothing else; a copy that cannot be deleted stays.
void PruneBackupCopies(const std::string &folder, std::string_view slotName, std::size_t keep);

// The copies one run of the program makes: one per slot file, before its
// first write, so that the copy holds the file as it was before the run
// changed it.
class SaveBackups
{
public:
    explicit SaveBackups(std::string folder = std::string(BackupFolderName))
        : m_folder(std::move(folder))
    {
    }

    // Called now and then while a large copy is made, so that the window
    // can answer meanwhile.
    void setWhileCopying(std::function<void()> whileCopying) { m_whileCopying = std::move(whileCopying); }

    // Copies the slot file, open as `slot` and named `slotPath` relative to
    // the current directory, and prunes its older copies, unless this run
    // has copied it already. Raises BackupError; the next call tries again.
    void copyBeforeFirstWrite(const std::string &slotPath, int slot);

private:
    std::string m_folder;
    std::function<void()> m_whileCopying;
    // The slot files copied, by the name they were given: the program names
    // them all relative to the game folder, which stays the current one.
    std::set<std::string> m_copied;
};

} // namespace savegame
