// Where the game's folder is when the program is not started in it. On
// Linux the game runs under Wine or Proton, so its folder lies deep in a
// prefix that a player seldom knows: the usual places of Wine, Steam and
// the game launchers are searched, to a bounded depth and for a bounded
// time, following no symbolic link below a place. Paths are bytes, as the
// file system has them. Standard C++ and POSIX only: tests and the bench
// drive it with a made-up home.
#pragma once

// Std
#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace app::gamefolders {

// Whether `a` is a later time than `b`.
[[nodiscard]] bool isNewer(const std::timespec &a, const std::timespec &b);

// Whether the folder holds a slot file or the catalog as a regular file.
[[nodiscard]] bool holdsGameFiles(const std::string &folder);

// A place to search and how many folder levels below it a game may lie.
struct Place
{
    std::string path;
    int depth = 0;
};

// The usual places, in the order they are searched; the table is in
// gamefolders.cpp. Empty `home` or `winePrefix` leave out the places below
// them.
[[nodiscard]] std::vector<Place> usualPlaces(const std::string &home, const std::string &winePrefix);

struct Limits
{
    std::chrono::milliseconds time{1500};
    // Folders listed in all; each place's depth bounds the rest.
    std::size_t folders = 200000;
};

struct Found
{
    std::string path;
    // The newest modification time of its slot files and catalog.
    std::timespec newestSave{};
};

struct SearchResult
{
    // Each folder once, in the order of the places, and within a place in
    // the order of the names.
    std::vector<Found> folders;
    // False when a limit ended the search early.
    bool complete = true;
};

[[nodiscard]] SearchResult findGameFolders(const std::vector<Place> &places, const Limits &limits = {});

} // namespace app::gamefolders
