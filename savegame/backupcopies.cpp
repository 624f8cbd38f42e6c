// Making a copy: the leftovers of stopped copies, the copy itself and the
// pruning of the older ones.
#include "backupcopies.h"

// lib
#include "copyplaces.h"
#include "ioerror.h"
#include "savefile.h"
#include "saveslots.h"

// Std
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

using namespace fileio;

namespace savegame {

namespace fs = std::filesystem;

namespace {

// The temporaries a stopped copy left of any slot file's, as
// removeLeftoverTemporaries finds them. They stay until a later copy.
void removeLeftovers(int folder)
{
    std::vector<std::string> names;
    for (SaveSlot slot = 0; slot < SlotCount; ++slot)
        names.push_back(slotFileName(slot));
    removeLeftoverTemporaries(folder, names);
}

// Deletes the copies of the slot but `made` and the `keep` newest others.
// Copies named for a later time than `made` (a clock once set ahead) are no
// part of that history: they neither count nor go.
void pruneCopies(int folder, std::string_view slotName, const std::string &made, std::size_t keep)
{
    const std::string_view now = timeTextOf(made, slotName);
    std::vector<std::string> copies;
    for (auto &[name, info] : filesIn(folder, [&](std::string_view name) {
             return name != made && isBackupCopyName(name, slotName) && timeTextOf(name, slotName) <= now;
         }))
        copies.push_back(std::move(name));
    if (copies.size() <= keep)
        return;
    // Fixed-width times and suffixes: the order of the names is their age.
    std::sort(copies.begin(), copies.end());
    copies.resize(copies.size() - keep);
    for (const std::string &name : copies)
        (void)removeAt(folder, name);
}

// A copy made in a folder: its name and length.
struct MadeCopy
{
    std::string name;
    std::uint64_t size = 0;
};

// The copy made in the place, or raises IoError with `sequence` at the
// name it would have had.
MadeCopy copyInto(int folder, int slotFile, const CopyAccess &access, std::string_view slotName, const std::tm &local,
                  int &sequence)
{
    removeLeftovers(folder);

    // A name of our own, created new: never a file or a link planted there.
    std::string temporary;
    FileDescriptor copy = createTemporary(folder, slotName, access.file, temporary);
    require(copy.isOpen());
    RemovedUnlessKept cleanup(folder, temporary);
    // Root's copy in another user's folder is the slot owner's, as readable
    // as the slot and no more, and before it holds a byte.
    if (makesForAnotherUser(folder))
        changeOwner(copy.get(), access.owner, access.group);
    keepGroupAccessTo(copy.get(), statusOf(copy.get()), access.group);

    copyContent(slotFile, copy.get(), MaxSlotFileSize);
    syncFile(copy.get());
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(statusOf(copy.get()).st_size, 0));
    require(copy.close());

    while (!renameWithoutReplacing(folder, temporary, backupCopyName(slotName, local, sequence))) {
        require(errno == EEXIST && sequence < MaxCopiesPerSecond);
        ++sequence;
    }
    std::string name = backupCopyName(slotName, local, sequence);
    // A copy whose name may not last is none to rely on: from here a
    // failure removes the copy itself.
    cleanup.moveTo(name);
    syncFolder(folder);
    cleanup.keep();
    return {std::move(name), size};
}

} // namespace

BackupCopy makeBackupCopy(const std::string &slotPath, int slotFile, std::time_t now)
{
    const CopyPlaces places{slotPath};
    const std::string &slotName = places.slotName;
    // Too large in every place: no place is tried.
    if (static_cast<std::uint64_t>(std::max<off_t>(statusOf(slotFile).st_size, 0)) > MaxSlotFileSize)
        throw IoError(IoError::TooLarge);
    std::tm local{};
    if (!::localtime_r(&now, &local))
        throw BackupError((places.shownGameCopies() / slotName).native());

    fs::path shownCopy;
    // The copy made in the folder `open` gives, pruned there.
    auto copyIn = [&](const fs::path &shownFolder, bool inStateFolder, auto open) -> std::optional<BackupCopy> {
        int sequence = 1;
        try {
            const CopyAccess access = copyAccessFor(statusOf(slotFile));
            const FileDescriptor folder = open(access);
            MadeCopy made = copyInto(folder.get(), slotFile, access, slotName, local, sequence);
            pruneCopies(folder.get(), slotName, made.name, KeptBackupCopies);
            return BackupCopy{shownFolder.native(), std::move(made.name), local, inStateFolder, made.size, true};
        } catch (const IoError &error) {
            // A slot file that grew past the bound meanwhile fits nowhere.
            if (error.code() == IoError::TooLarge)
                throw;
            // Until the copy has its final name, errors name the first one
            // it would get.
            shownCopy = shownFolder / backupCopyName(slotName, local, sequence);
            return std::nullopt;
        }
    };

    const FileDescriptor game = openAt(AT_FDCWD, places.gameFolder, O_RDONLY | O_DIRECTORY);
    if (auto made = copyIn(places.shownGameCopies(), false,
                           [&](const CopyAccess &access) { return openGameCopyFolder(game.get(), access); }))
        return std::move(*made);
    // Without a home there is no state folder, and the error names the
    // place that was tried.
    if (places.home.empty())
        throw BackupError(shownCopy.native());
    if (auto made
        = copyIn(places.shownStateCopies(), true, [&](const CopyAccess &) { return openStateCopyFolder(places); }))
        return std::move(*made);
    throw BackupError(shownCopy.native());
}

} // namespace savegame
