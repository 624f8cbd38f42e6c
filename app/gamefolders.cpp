#include "gamefolders.h"

// lib
#include "asciitext.h"
#include "fileaccess.h"
#include "folderlisting.h"
#include "ioerror.h"
#include "saveslots.h"

// Std
#include <algorithm>
#include <set>
#include <utility>

namespace app::gamefolders {

namespace {

using Clock = std::chrono::steady_clock;

// Only a folder, never through a link, and never waiting on anything.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;

using fileio::FileDescriptor;
using fileio::FolderEntry;

// The place of the open folder on the disk; none when it cannot be told.
std::optional<std::pair<dev_t, ino_t>> placeOf(int folder)
{
    try {
        const struct stat info = fileio::statusOf(folder);
        return std::pair{info.st_dev, info.st_ino};
    } catch (const fileio::IoError &) {
        return std::nullopt;
    }
}

class Search
{
public:
    explicit Search(const Limits &limits)
        : m_deadline(Clock::now() + limits.time)
        , m_foldersLeft(limits.folders)
    {
    }

    // Searches below the place; the place itself may be reached through
    // links (~/.steam/steam is one), nothing below it is.
    void searchPlace(const Place &place)
    {
        if (place.path.empty() || !withinLimits())
            return;
        FileDescriptor folder = fileio::openAt(AT_FDCWD, place.path, FolderFlags & ~O_NOFOLLOW);
        if (!folder.isOpen())
            return;
        // The same place under two names is searched once.
        const auto at = placeOf(folder.get());
        if (!at || !m_places.insert(*at).second)
            return;
        searchFolder(std::move(folder), place.path, place.depth, false);
    }

    SearchResult result() && { return {std::move(m_found), m_complete}; }

private:
    bool withinLimits()
    {
        if (m_foldersLeft == 0 || Clock::now() > m_deadline)
            m_complete = false;
        return m_complete;
    }

    void searchFolder(FileDescriptor folder, const std::string &path, int depthLeft, bool isDriveC)
    {
        fileio::FolderListing listing(std::move(folder));
        if (!listing.isOpen())
            return;
        --m_foldersLeft;
        std::vector<std::string> subfolders;
        bool game = false;
        std::timespec newest{};
        while (const std::optional<FolderEntry> entry = listing.next()) {
            const std::string_view name = entry->name;
            if (entry->kind == FolderEntry::Kind::File && savegame::isGameFileName(name)) {
                const auto info = fileio::statusAt(listing.descriptor(), std::string(name), false);
                if (info && S_ISREG(info->st_mode)) {
                    game = true;
                    if (isNewer(info->st_mtim, newest))
                        newest = info->st_mtim;
                }
            } else if (entry->kind == FolderEntry::Kind::Folder && depthLeft > 0
                       && !name.starts_with('.')
                       // Wine's own system folder, the largest of a prefix.
                       && !(isDriveC && text::equalsIgnoringAsciiCase(name, "windows"))) {
                subfolders.emplace_back(name);
            }
        }

        if (game) {
            if (const auto at = placeOf(listing.descriptor()); at && m_games.insert(*at).second)
                m_found.push_back({path, newest});
            // A game folder's own subfolders (the backups) hold no other game.
            subfolders.clear();
        }

        std::sort(subfolders.begin(), subfolders.end());
        for (const std::string &name : subfolders) {
            if (!withinLimits())
                break;
            FileDescriptor sub = fileio::openAt(listing.descriptor(), name, FolderFlags);
            if (sub.isOpen())
                searchFolder(std::move(sub), path + '/' + name, depthLeft - 1, name == "drive_c");
        }
    }

    Clock::time_point m_deadline;
    std::size_t m_foldersLeft;
    bool m_complete = true;
    std::set<std::pair<dev_t, ino_t>> m_places;
    std::set<std::pair<dev_t, ino_t>> m_games;
    std::vector<Found> m_found;
};

} // namespace

bool isNewer(const std::timespec &a, const std::timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool holdsGameFiles(const std::string &folder)
{
    const FileDescriptor opened = fileio::openAt(AT_FDCWD, folder, FolderFlags & ~O_NOFOLLOW);
    if (!opened.isOpen())
        return false;
    std::vector<std::string> names{savegame::CatalogFileName};
    for (savegame::SaveSlot slot = 0; slot < savegame::SlotCount; ++slot)
        names.push_back(savegame::slotFileName(slot));
    return std::any_of(names.begin(), names.end(), [&](const std::string &name) {
        // Followed, as the program follows a link when it opens the file.
        const auto info = fileio::statusAt(opened.get(), name, true);
        return info && S_ISREG(info->st_mode);
    });
}

std::vector<Place> usualPlaces(const std::string &home, const std::string &winePrefix)
{
    // A game's folder lies a few levels below drive_c: Program Files
    // (x86), a publisher, the game, perhaps a version.
    constexpr int InPrefix = 6;
    std::vector<Place> places;
    if (!winePrefix.empty())
        places.push_back({winePrefix, InPrefix});
    if (home.empty())
        return places;
    places.push_back({home + "/.wine", InPrefix});
    // compatdata/<app id>/pfx/drive_c/...; common/<game>/...
    for (const char *steam :
         {"/.steam/steam", "/.local/share/Steam", "/.var/app/com.valvesoftware.Steam/.local/share/Steam"}) {
        places.push_back({home + steam + "/steamapps/compatdata", InPrefix + 2});
        places.push_back({home + steam + "/steamapps/common", 3});
    }
    // bottles/<bottle>/drive_c/...
    places.push_back({home + "/.local/share/bottles/bottles", InPrefix + 1});
    places.push_back({home + "/.var/app/com.usebottles.bottles/data/bottles/bottles", InPrefix + 1});
    // The Flatpak Lutris keeps its ~/.wine here.
    places.push_back({home + "/.var/app/net.lutris.Lutris/.wine", InPrefix});
    // Lutris: Games/<game>/drive_c/...; Heroic: Games/Heroic/<game>/ and
    // Games/Heroic/Prefixes/default/<game>/pfx/drive_c/... (also its
    // Flatpak's).
    places.push_back({home + "/Games", InPrefix + 4});
    return places;
}

SearchResult findGameFolders(const std::vector<Place> &places, const Limits &limits)
{
    Search search(limits);
    for (const Place &place : places)
        search.searchPlace(place);
    return std::move(search).result();
}

} // namespace app::gamefolders
