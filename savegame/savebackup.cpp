#include "savebackup.h"

// lib
#include "fileaccess.h"
#include "folderlisting.h"
#include "ioerror.h"
#include "memberfile.h"
#include "savefile.h"
#include "saveslots.h"
#include "userfolders.h"

// Std
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

// POSIX
#include <unistd.h>

using namespace fileio;

namespace savegame {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view TimeShape = "dddd-dd-dd_dd-dd-dd";

// The regular files of the open folder whose names `wanted` picks, with
// their status; links, folders and the rest are no files of ours.
template <class Wanted> std::vector<std::pair<std::string, struct stat>> filesIn(int folder, Wanted wanted)
{
    std::vector<std::pair<std::string, struct stat>> found;
    FolderListing listing(openAt(folder, ".", O_RDONLY | O_DIRECTORY));
    while (const std::optional<FolderEntry> entry = listing.next()) {
        if (entry->kind != FolderEntry::Kind::File || !wanted(entry->name))
            continue;
        const std::string name(entry->name);
        if (const std::optional<struct stat> info = statusAt(folder, name, false); info && S_ISREG(info->st_mode))
            found.emplace_back(name, *info);
    }
    return found;
}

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
    const auto timeOf = [&](std::string_view name) { return name.substr(slotName.size() + 1, TimeShape.size()); };
    const std::string_view now = timeOf(made);
    std::vector<std::string> copies;
    for (auto &[name, info] : filesIn(folder, [&](std::string_view name) {
             return name != made && isBackupCopyName(name, slotName) && timeOf(name) <= now;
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

CopyAccess copyAccessFor(const struct stat &slot)
{
    const mode_t readers = slot.st_mode & (S_IRGRP | S_IROTH);
    return {static_cast<mode_t>(S_IRUSR | S_IWUSR | readers), static_cast<mode_t>(S_IRWXU | readers | (readers >> 2)),
            slot.st_gid, slot.st_uid};
}

// What we made, with status `info`, and the system gave another group than
// `group` (the folder's or our own) gets no group access: that was granted
// for `group` alone.
void keepGroupAccessTo(int made, const struct stat &info, gid_t group)
{
    if (info.st_gid != group && (info.st_mode & S_IRWXG) != 0)
        changeMode(made, info.st_mode & 07777 & ~static_cast<mode_t>(S_IRWXG));
}

// Whether a folder owned by `owner` in `parent` is ours to write and delete
// in: the user's running us, or, for root in another user's folder, that
// user's, the owner of what root makes there.
bool isOwnFolder(uid_t owner, int parent)
{
    return owner == ::geteuid() || (makesForAnotherUser(parent) && owner == statusOf(parent).st_uid);
}

// The folder `name` in `parent`, made with `mode` where missing, and only
// if it is our own (isOwnFolder): a link or a folder planted by someone
// else must not choose where we write and delete. The group access of a new
// folder is for `group` alone.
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

// The game folder's own folder of copies.
FileDescriptor openGameCopyFolder(int gameFolder, const CopyAccess &access)
{
    require(gameFolder >= 0);
    return openOwnFolder(gameFolder, std::string(BackupFolderName), access.folder, access.group);
}

// The game folder's folder of copies in the user's state folder `home`.
FileDescriptor openStateCopyFolder(const fs::path &home, const fs::path &escaped)
{
    if (home.empty())
        throw IoError(IoError::FileNotFound);
    // Made as the user would have made it; its path is the user's own
    // choice, links and all.
    FileDescriptor folder = makeFolders(home, 0700);
    for (const fs::path &part : {fs::path("velmora"), fs::path("backups"), escaped})
        folder = openOwnFolder(folder.get(), part, 0700, ::getegid());
    return folder;
}

// The copy made in the place; the name of the copy it made, or raises
// IoError with `sequence` at the name it would have had.
std::string copyInto(int folder, int slot, const CopyAccess &access, std::string_view slotName, const std::tm &local,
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

    copyContent(slot, copy.get(), MaxSlotFileSize);
    syncFile(copy.get());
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
    return name;
}

// The folder of `slotPath` as a player can find it: relative paths are
// taken from the current directory, which is the game folder.
fs::path absoluteFolderOf(const fs::path &slotPath)
{
    const std::string current = slotPath.is_absolute() ? std::string() : currentFolder();
    fs::path folder = (current.empty() ? slotPath : current / slotPath).parent_path().lexically_normal();
    // "/games/" and "/games" are one folder.
    if (folder.has_relative_path() && !folder.has_filename())
        folder = folder.parent_path();
    return folder;
}

// The two places of a slot file's copies, as opened and as shown.
struct CopyPlaces
{
    explicit CopyPlaces(const fs::path &slotFile)
        : slotName(slotFile.filename().native())
        , gameFolder(slotFile.has_parent_path() ? slotFile.parent_path() : fs::path("."))
        , shownGameFolder(absoluteFolderOf(slotFile))
        , home(fileio::stateHome())
        , escaped(escapedFolderName(shownGameFolder.native()))
    {
    }

    [[nodiscard]] fs::path shownGameCopies() const { return shownGameFolder / BackupFolderName; }
    [[nodiscard]] fs::path shownStateCopies() const { return home / "velmora/backups" / escaped; }

    std::string slotName;
    fs::path gameFolder;
    fs::path shownGameFolder;
    fs::path home;
    fs::path escaped;
};

// An existing folder of copies, under the rules a copy is made there by,
// but never made: not open when missing, a link or not the user's own.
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

// The folder of copies of one of the places, if there is one.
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

// The local time a copy's name gives; the name is one isBackupCopyName takes.
std::tm timeInCopyName(std::string_view name, std::string_view slotName)
{
    const std::string_view time = name.substr(slotName.size() + 1, TimeShape.size());
    auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        (void)std::from_chars(time.data() + at, time.data() + at + digits, value);
        return value;
    };
    std::tm made{};
    made.tm_year = number(0, 4) - 1900;
    made.tm_mon = number(5, 2) - 1;
    made.tm_mday = number(8, 2);
    made.tm_hour = number(11, 2);
    made.tm_min = number(14, 2);
    made.tm_sec = number(17, 2);
    made.tm_isdst = -1;
    return made;
}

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
        const FileDescriptor slot = openRegularFile(slotPath, O_RDONLY);
        unsigned char size = 0;
        return readAt(slot.get(), PartySizeOffset, &size, 1) == 1 ? size : 0;
    } catch (const IoError &) {
        return 0;
    }
}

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

std::string backupCopyName(std::string_view slotName, const std::tm &when, int sequence)
{
    char time[64] = {};
    std::strftime(time, sizeof time, "%Y-%m-%d_%H-%M-%S", &when);
    std::string name = std::string(slotName) + '.' + time;
    if (sequence > 1) {
        char suffix[16] = {};
        std::snprintf(suffix, sizeof suffix, "-%02d", sequence);
        name += suffix;
    }
    return name;
}

bool isBackupCopyName(std::string_view name, std::string_view slotName)
{
    if (!name.starts_with(slotName) || name.size() <= slotName.size() || name[slotName.size()] != '.')
        return false;
    const std::string_view rest = name.substr(slotName.size() + 1);
    if (rest.size() != TimeShape.size() && rest.size() != TimeShape.size() + 3)
        return false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < TimeShape.size(); ++i) {
        if (TimeShape[i] == 'd' ? !isDigit(rest[i]) : rest[i] != TimeShape[i])
            return false;
    }
    if (rest.size() == TimeShape.size())
        return true;
    const std::string_view suffix = rest.substr(TimeShape.size());
    return suffix[0] == '-' && isDigit(suffix[1]) && isDigit(suffix[2]) && suffix.substr(1) >= "02";
}

std::string escapedFolderName(std::string_view absolutePath)
{
    std::string escaped;
    escaped.reserve(absolutePath.size() + 16);
    for (char c : absolutePath) {
        if (c == '%')
            escaped += "%25";
        else if (c == '/')
            escaped += "%2F";
        else
            escaped += c;
    }
    return escaped;
}

std::string makeBackupCopy(const std::string &slotPath, int slot, std::time_t now)
{
    const CopyPlaces places{fs::path(slotPath)};
    const std::string &slotName = places.slotName;
    // Too large in every place: no place is tried.
    if (static_cast<std::uint64_t>(std::max<off_t>(statusOf(slot).st_size, 0)) > MaxSlotFileSize)
        throw IoError(IoError::TooLarge);
    std::tm local{};
    if (!::localtime_r(&now, &local))
        throw BackupError((places.shownGameCopies() / slotName).native());

    fs::path shownCopy;
    // The copy made in the folder `open` gives, pruned there; its path.
    auto copyIn = [&](const fs::path &shownFolder, auto open) -> std::optional<std::string> {
        int sequence = 1;
        try {
            const CopyAccess access = copyAccessFor(statusOf(slot));
            const FileDescriptor folder = open(access);
            const std::string made = copyInto(folder.get(), slot, access, slotName, local, sequence);
            pruneCopies(folder.get(), slotName, made, KeptBackupCopies);
            return (shownFolder / made).native();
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
    if (auto made = copyIn(places.shownGameCopies(),
                           [&](const CopyAccess &access) { return openGameCopyFolder(game.get(), access); }))
        return *made;
    // Without a home there is no state folder, and the error names the
    // place that was tried.
    if (places.home.empty())
        throw BackupError(shownCopy.native());
    if (auto made = copyIn(places.shownStateCopies(),
                           [&](const CopyAccess &) { return openStateCopyFolder(places.home, places.escaped); }))
        return *made;
    throw BackupError(shownCopy.native());
}

std::uint64_t lengthHoldingParty(int partySize)
{
    const int members = partySize >= 1 && partySize <= MemberCount ? partySize : 1;
    return MemberRecordBase(members - 1) + MemberFieldSpan;
}

std::vector<BackupCopy> listBackupCopies(const std::string &slotPath, std::time_t now)
{
    const CopyPlaces places{fs::path(slotPath)};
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
            found.push_back({(shown / name).native(), name, made, inStateFolder, size, past});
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
    const CopyPlaces places{fs::path(slotPath)};
    if (!isBackupCopyName(copy.name, places.slotName))
        throw IoError(IoError::FileNotFound);
    const FileDescriptor folder = openExistingCopyFolder(places, copy.inStateFolder);
    if (!folder.isOpen())
        throw IoError(IoError::FileNotFound);
    return openRegularFileAt(folder.get(), copy.name, O_RDONLY | O_NOFOLLOW);
}

std::optional<std::string> restoreBackupCopy(const std::string &slotPath, const BackupCopy &copy, std::time_t now)
{
    const CopyPlaces places{fs::path(slotPath)};
    const SaveFile slot = openSaveFile(slotPath);
    const int fd = slot.descriptor();
    if (!isBackupCopyName(copy.name, places.slotName))
        throw IoError(IoError::FileNotFound);
    const FileDescriptor folder = openExistingCopyFolder(places, copy.inStateFolder);
    if (!folder.isOpen())
        throw IoError(IoError::FileNotFound);
    // A copy of our own: never a link, a FIFO or a device put in its place,
    // which is not even opened.
    const FileDescriptor copyFile = openRegularFileAt(folder.get(), copy.name, O_RDONLY | O_NOFOLLOW);
    const std::vector<unsigned char> restored = readWhole(copyFile.get());
    const std::vector<unsigned char> before = readWhole(fd);
    if (restored == before)
        return std::nullopt;

    // The file the slot's name leads to, replaced in its own folder: a link
    // stays and leads to the restored file.
    const std::string target = canonicalPath(slotPath);
    if (target.empty())
        throw IoError::fromErrno(errno);
    const auto slash = target.rfind('/');
    const FileDescriptor targetFolder
        = openAt(AT_FDCWD, slash == 0 ? std::string("/") : target.substr(0, slash), O_RDONLY | O_DIRECTORY);
    require(targetFolder.isOpen());

    std::string made = makeBackupCopy(slotPath, fd, now);
    if (!replaceWhole(targetFolder.get(), target.substr(slash + 1), slot.status(), asText(restored)))
        throw FileReplacedError(slotPath);
    return made;
}

void SaveBackups::copyBeforeFirstWrite(const std::string &slotPath, int slot)
{
    const FileIdentity file = identityOf(slot);
    if (!m_copies.contains(file))
        m_copies.emplace(file, makeBackupCopy(slotPath, slot, std::time(nullptr)));
    m_named.insert_or_assign(slotPath, file);
}

void SaveBackups::forget(const std::string &slotPath)
{
    const auto named = m_named.find(slotPath);
    if (named == m_named.end())
        return;
    m_copies.erase(named->second);
    m_named.erase(named);
}

std::optional<std::string> SaveBackups::copyOf(const std::string &slotPath) const
{
    const auto named = m_named.find(slotPath);
    if (named == m_named.end())
        return std::nullopt;
    const auto copy = m_copies.find(named->second);
    if (copy == m_copies.end())
        return std::nullopt;
    return copy->second;
}

} // namespace savegame
