// readCatalogNameFrom on an arbitrary catalog file, all eleven slots,
// against one pass over the bytes in memory that cuts the first line into
// its 50-byte fields.

// lib
#include "saveslots.h"

// Std
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// POSIX
#include <unistd.h>

namespace {

constexpr int Slots = 11;
constexpr std::size_t FieldBytes = 50;

std::array<std::string, Slots> model(const std::uint8_t *data, std::size_t size)
{
    std::array<std::string, Slots> names;
    std::size_t at = 0;
    for (std::string &name : names) {
        bool cut = false;
        std::size_t taken = 0;
        while (taken < FieldBytes && at < size) {
            const std::uint8_t c = data[at];
            const bool lineEnd = c == 0x0A || (c == 0x0D && at + 1 < size && data[at + 1] == 0x0A);
            if (lineEnd)
                break;
            ++at;
            if (c == 0x0D)
                continue;
            ++taken;
            cut = cut || c == 0x00;
            if (!cut)
                name += static_cast<char>(c);
        }
    }
    return names;
}

// One file per process, so parallel fuzzing jobs do not share it.
const char *catalogPath()
{
    static char path[64] = {};
    if (path[0] == '\0') {
        std::snprintf(path, sizeof path, "/tmp/velmora-catalog-fuzz-%ld.sav", static_cast<long>(::getpid()));
        std::atexit([] { std::remove(catalogPath()); });
    }
    return path;
}

void writeCatalog(const std::uint8_t *data, std::size_t size)
{
    std::FILE *file = std::fopen(catalogPath(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    if (std::fclose(file) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    writeCatalog(data, size);
    const std::array<std::string, Slots> expected = model(data, size);
    for (int slot = 0; slot < Slots; ++slot) {
        if (savegame::readCatalogNameFrom(catalogPath(), slot) != expected[static_cast<std::size_t>(slot)])
            __builtin_trap();
    }
    return 0;
}
