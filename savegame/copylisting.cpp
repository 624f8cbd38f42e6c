// The copies of a slot file found in its two places, for a restore.
#include "backupcopies.h"

// lib
#include "copyplaces.h"
#include "ioerror.h"
#include "savelayout.h"

// Std
#include <algorithm>

using namespace fileio;

namespace savegame {

namespace fs = std::filesystem;

namespace {

// Whether the local time is one a clock shows: every part as it stands
// after the system has normalised it, none out of its range. Its seconds
// since the epoch go to `at`.
bool isRealLocalTime(const std::tm &time, std::time_t &at)
{
    std::tm normalised = time;
    normalised.tm_isdst = -1;
    at = std::mktime(&normalised);
    return at != static_cast<std::time_t>(-1) && normalised.tm_year == time.tm_year && normalised.tm_mon == time.tm_mon
        && normalised.tm_mday == time.tm_mday && normalised.tm_hour == time.tm_hour && normalised.tm_min == time.tm_min
        && normalised.tm_sec == time.tm_sec;
}

// The party size byte of the slot file, looked at as any file; 0 where it
// cannot be read.
int partySizeOf(const std::string &slotPath)
{
    try {
        const FileDescriptor slotFile = openRegularFile(slotPath, O_RDONLY);
        unsigned char size = 0;
        return readAt(slotFile.get(), PartySizeOffset, &size, 1) == 1 ? size : 0;
    } catch (const IoError &) {
        return 0;
    }
}

} // namespace

std::uint64_t lengthHoldingParty(int partySize)
{
    const int members = partySize >= 1 && partySize <= MemberCount ? partySize : 1;
    return MemberRecordBase(members - 1) + MemberFieldSpan;
}

std::vector<BackupCopy> listBackupCopies(const std::string &slotPath, std::time_t now)
{
    const CopyPlaces places{slotPath};
    const std::uint64_t needed = lengthHoldingParty(partySizeOf(slotPath));
    std::vector<BackupCopy> found;
    for (const bool inStateFolder : {false, true}) {
        const FileDescriptor folder = openExistingCopyFolder(places, inStateFolder);
        if (!folder.isOpen())
            continue;
        const fs::path shown = inStateFolder ? places.shownStateCopies() : places.shownGameCopies();
        for (auto &[name, info] :
             filesIn(folder.get(), [&](std::string_view name) { return isBackupCopyName(name, places.slotName); })) {
            const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
            if (size < needed)
                continue;
            const std::tm made = timeInCopyName(name, places.slotName);
            std::time_t at = 0;
            const bool past = isRealLocalTime(made, at) && at <= now;
            found.push_back({shown.native(), name, made, inStateFolder, size, past});
        }
    }
    // Fixed-width times and suffixes: the order of the names is their age.
    std::stable_sort(found.begin(), found.end(), [](const BackupCopy &a, const BackupCopy &b) {
        if (a.madeInThePast != b.madeInThePast)
            return a.madeInThePast;
        return a.name > b.name;
    });
    return found;
}

FileDescriptor openListedCopy(const std::string &slotPath, const BackupCopy &copy)
{
    const CopyPlaces places{slotPath};
    if (!isBackupCopyName(copy.name, places.slotName))
        throw IoError(IoError::FileNotFound);
    const FileDescriptor folder = openExistingCopyFolder(places, copy.inStateFolder);
    if (!folder.isOpen())
        throw IoError(IoError::FileNotFound);
    return openRegularFileAt(folder.get(), copy.name, O_RDONLY | O_NOFOLLOW);
}

} // namespace savegame
