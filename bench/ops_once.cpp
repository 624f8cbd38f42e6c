// Runs one file operation once between two markers, for counting its system
// calls under strace: bench/run cuts the trace at the writes of
// "velmora-bench-begin" and "velmora-bench-end" to the invalid descriptor -1.
// The operation runs once before the markers, so that what Qt sets up on
// first use is not counted; so the saves counted make no copy. first-save
// counts the run's first save of the hero instead, the copy of the slot
// file included.
//
// Usage: ops_once show-hero|show-fighter|save-hero|save-fighter|first-save|probe|catalog

// lib
#include "benchgame.h"
#include "charactereditor.h"
#include "saveslots.h"

// Qt
#include <QApplication>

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchGame game;
    if (!game.ready) {
        std::fputs("ops_once: velmora-demo did not write the game folder\n", stderr);
        return 2;
    }
    CharacterEditor form;
    form.setSaveFileName(QString::fromLatin1(BenchSlotFile));
    form.showMember(0);

    const std::map<std::string, std::function<void()>> operations{
        {"show-hero", [&] { form.showMember(0); }},
        {"show-fighter", [&] { form.showMember(5); }},
        {"save-hero", [&] { form.saveMember(0); }},
        {"save-fighter", [&] { form.saveMember(5); }},
        {"first-save", [&] { form.saveMember(0); }},
        {"probe",
         [] {
             for (savegame::SaveSlot slot = 0; slot < savegame::SlotCount; ++slot)
                 (void)savegame::ProbeSlot(slot);
         }},
        {"catalog", [] { (void)savegame::ReadCatalogName(BenchSlot); }},
    };
    const auto operation = argc == 2 ? operations.find(argv[1]) : operations.end();
    if (operation == operations.end()) {
        std::fputs("usage: ops_once show-hero|show-fighter|save-hero|save-fighter|first-save|probe|catalog\n", stderr);
        return 2;
    }
    if (operation->first.ends_with("save-fighter"))
        form.showMember(5);

    if (operation->first != "first-save")
        operation->second();
    mark("velmora-bench-begin");
    operation->second();
    mark("velmora-bench-end");
    return 0;
}
