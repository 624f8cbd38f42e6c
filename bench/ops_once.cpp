// Runs one file operation once between two markers, for counting its system
// calls under strace: bench/run cuts the trace at the writes of
// "velmora-bench-begin" and "velmora-bench-end" to the invalid descriptor -1.
// The operation runs once before the markers, so that what Qt sets up on
// first use is not counted; so the saves counted make no copy. first-save
// counts the run's first save of the hero instead, the copy of the slot
// file included. Each save stores new numbers: a save that changes nothing
// writes nothing. The operations are the save-game library's own, as the
// windows call them.
//
// Usage: ops_once show-hero|show-fighter|save-hero|save-fighter|first-save|probe|catalog

// lib
#include "benchgame.h"
#include "memberfile.h"
#include "saveslots.h"

// Qt
#include <QCoreApplication>

// Std
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

// POSIX
#include <unistd.h>

namespace {

void mark(const char *text)
{
    [[maybe_unused]] const ssize_t ignored = ::write(-1, text, std::strlen(text));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    BenchGame game;
    if (!game.ready) {
        std::fputs("ops_once: velmora-demo did not write the game folder\n", stderr);
        return 2;
    }
    const std::string slot = BenchSlotFile;
    savegame::SaveBackups copies;
    int number = 0;
    auto save = [&](savegame::MemberIndex member) {
        ++number;
        (void)savegame::writeMember(
            slot, member, [&](std::string_view) { return number; }, copies);
    };

    const std::map<std::string, std::function<void()>> operations{
        {"show-hero", [&] { (void)savegame::readMember(slot, 0); }},
        {"show-fighter", [&] { (void)savegame::readMember(slot, 5); }},
        {"save-hero", [&] { save(0); }},
        {"save-fighter", [&] { save(5); }},
        {"first-save", [&] { save(0); }},
        {"probe",
         [] {
             for (savegame::SaveSlot probed = 0; probed < savegame::SlotCount; ++probed)
                 (void)savegame::probeSlot(probed).has_value();
         }},
        {"catalog", [] { (void)savegame::readCatalogName(BenchSlot); }},
    };
    const auto operation = argc == 2 ? operations.find(argv[1]) : operations.end();
    if (operation == operations.end()) {
        std::fputs("usage: ops_once show-hero|show-fighter|save-hero|save-fighter|first-save|probe|catalog\n", stderr);
        return 2;
    }
    if (operation->first != "first-save")
        operation->second();
    mark("velmora-bench-begin");
    operation->second();
    mark("velmora-bench-end");
    return 0;
}
