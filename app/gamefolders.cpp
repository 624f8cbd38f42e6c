#include "gamefolders.h"

// lib
#include "posixfile.h"
#include "saveslots.h"

// Std
#include <algorithm>
#include <set>
#include <utility>

// POSIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app::gamefolders {

namespace {

using Clock = std::chrono::steady_clock;

// Only a folder, never through a link, and never waiting on anything.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;

bool newer(const std::timespec &a, const std::timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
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
        savegame::FileDescriptor folder = savegame::openAt(AT_FDCWD, place.path, FolderFlags & ~O_NOFOLLOW);
        if (!folder.isOpen())
            return;
        struct stat info = {};
        // The same place under two names is searched once.
        if (::fstat(folder.get(), &info) != 0 || !m_places.insert({info.st_dev, info.st_ino}).second)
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

    void searchFolder(savegame::FileDescriptor folder, const std::string &path, int depthLeft, bool isDriveC)
    {
        DIR *dir = ::fdopendir(folder.get());
        if (!dir)
            return;
        // The listing closes the descriptor now.
        (void)folder.release();
        --m_foldersLeft;
        std::vector<std::string> subfolders;
        bool game = false;
        std::timespec newest{};
        while (const dirent *entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat info = {};
                if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
            }
            if (type == DT_REG && isGameFileName(name)) {
                struct stat info = {};
                if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
                    game = true;
                    if (newer(info.st_mtim, newest))
                        newest = info.st_mtim;
                }
            } else if (type == DT_DIR && depthLeft > 0
                       && !name.starts_with('.')
                       // Wine's own system folder, the largest of a prefix.
                       && !(isDriveC && equalsIgnoringAsciiCase(name, "windows"))) {
                subfolders.emplace_back(name);
            }
        }

        if (game) {
            struct stat info = {};
            if (::fstat(::dirfd(dir), &info) == 0 && m_games.insert({info.st_dev, info.st_ino}).second)
                m_found.push_back({path, newest});
            // A game folder's own subfolders (the backups) hold no other game.
            subfolders.clear();
        }

        std::sort(subfolders.begin(), subfolders.end());
        for (const std::string &name : subfolders) {
            if (!withinLimits())
                break;
            savegame::FileDescriptor sub = savegame::openAt(::dirfd(dir), name, FolderFlags);
            if (sub.isOpen())
                searchFolder(std::move(sub), path + '/' + name, depthLeft - 1, name == "drive_c");
        }
        ::closedir(dir);
    }

    Clock::time_point m_deadline;
    std::size_t m_foldersLeft;
    bool m_complete = true;
    std::set<std::pair<dev_t, ino_t>> m_places;
    std::set<std::pair<dev_t, ino_t>> m_games;
    std::vector<Found> m_found;
};

} // namespace

bool isGameFileName(std::string_view name)
{
    constexpr std::string_view stem = "konung3.sa";
    if (name.size() != stem.size() + 1 || !name.starts_with(stem))
        return false;
    const char last = name.back();
    return (last >= '0' && last <= '9') || last == 'a' || last == 'v';
}

bool holdsGameFiles(const std::string &folder)
{
    const savegame::FileDescriptor opened = savegame::openAt(AT_FDCWD, folder, FolderFlags & ~O_NOFOLLOW);
    if (!opened.isOpen())
        return false;
    bool holds = false;
    std::vector<std::string> names{savegame::CatalogFileName};
    for (savegame::SaveSlot slot = 0; slot < savegame::SlotCount; ++slot)
        names.push_back(savegame::SlotFileName(slot));
    for (const std::string &name : names) {
        struct stat info = {};
        // Followed, as the program follows a link when it opens the file.
        if (::fstatat(opened.get(), name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode)) {
            holds = true;
            break;
        }
    }
    return holds;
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
