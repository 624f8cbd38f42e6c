// The search for the game folder, timed on a made-up home of 100,000 files:
// Wine and Proton prefixes with their system folders, launcher folders full
// of other games, and the rest of a home that is not searched. Prints the
// median and the slowest of the runs; the goal is under 200 ms.
//
// gamefolder_search FOLDER [RUNS]   (FOLDER: where to make the home)

// lib
#include "gamefolders.h"

// Std
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gamefolders = app::gamefolders;

namespace {

int g_files = 0;

void folder(const std::string &path)
{
    for (std::size_t slash = 1; slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
}

void file(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        ++g_files;
    }
}

void files(const std::string &path, int count)
{
    folder(path);
    for (int i = 0; i < count; ++i)
        file(path + "/file" + std::to_string(i));
}

// A prefix as Wine makes it: its system folder, the user's folders and
// some programs, each a few folders deep.
void prefix(const std::string &path, int programs)
{
    files(path + "/drive_c/windows/system32", 2500);
    files(path + "/drive_c/windows/syswow64", 1500);
    for (int i = 0; i < 20; ++i)
        files(path + "/drive_c/windows/winsxs/x86_assembly" + std::to_string(i), 20);
    files(path + "/drive_c/users/player/AppData/Roaming/x", 50);
    for (int i = 0; i < programs; ++i)
        for (int j = 0; j < 4; ++j)
            files(path + "/drive_c/Program Files (x86)/Maker" + std::to_string(i) + "/Program/data" + std::to_string(j),
                  60);
}

void game(const std::string &path)
{
    folder(path);
    for (const char *name : {"konung3.sa0", "konung3.sa1", "konung3.sav"})
        file(path + '/' + name);
    files(path + "/data", 300);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: gamefolder_search FOLDER [RUNS]\n", stderr);
        return 2;
    }
    const std::string home = std::string(argv[1]) + "/home";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 21;

    prefix(home + "/.wine", 10);
    for (int id = 0; id < 4; ++id)
        prefix(home + "/.local/share/Steam/steamapps/compatdata/" + std::to_string(2000 + id) + "/pfx", 4);
    for (int i = 0; i < 15; ++i)
        files(home + "/.local/share/Steam/steamapps/common/Game" + std::to_string(i) + "/bin", 300);
    prefix(home + "/Games/Heroic/Prefixes/default/Konung/pfx", 2);
    game(home + "/Games/Heroic/Prefixes/default/Konung/pfx/drive_c/Program Files (x86)/Pub/Konung");
    game(home + "/.wine/drive_c/GOG Games/Konung");
    for (int i = 0; i < 10; ++i)
        files(home + "/Games/lutris-game" + std::to_string(i) + "/drive_c/Game/data", 400);
    // The rest of the home, which the search does not enter.
    for (int i = 0; g_files < 100000; ++i)
        files(home + "/.cache/thumbnails/d" + std::to_string(i), std::min(1000, 100000 - g_files));

    const auto places = gamefolders::usualPlaces(home, {});
    std::vector<double> ms;
    gamefolders::SearchResult result;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        result = gamefolders::findGameFolders(places);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("home of %d files: %zu game folders found%s; search median %.1f ms, slowest %.1f ms (%d runs)\n",
                g_files, result.folders.size(), result.complete ? "" : " (cut short)", ms[ms.size() / 2], ms.back(),
                runs);
    return result.folders.size() == 2 && result.complete ? 0 : 1;
}
