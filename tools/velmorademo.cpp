// velmora-demo: fills a folder with what the program finds in the game's
// directory, so it can be tried and tested without the game. Eleven slot
// names, two of them missing and one read-only, party sizes 1 to 6, every
// hero, plausible member values over filler bytes, and a catalog of Russian
// save names in Windows-1251. The output depends on nothing but this file:
// two runs give byte-identical folders.
//
// Usage: velmora-demo FOLDER (velmora-demo --help)

// lib
#include "memberfile.h"
#include "savelayout.h"
#include "saveslots.h"

// Std
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// POSIX
#include <iconv.h>

namespace fs = std::filesystem;
using namespace savegame;

namespace {

// The standard fixes mt19937_64's numbers, but not those of its
// distributions, so the ranges are cut by hand to give the same folder with
// every standard library.
class Random
{
public:
    explicit Random(std::uint64_t seed)
        : m_engine(seed)
    {
    }

    std::uint64_t next() { return m_engine(); }

    // A number from low to high, both included.
    int between(int low, int high)
    {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::mt19937_64 m_engine;
};

struct SlotPlan
{
    bool present;
    bool readOnly;
    int partySize;
    int heroId;
    std::string_view name; // UTF-8
};

constexpr std::array<SlotPlan, SlotCount> Plans{{
    {true, false, 1, 0, "Начало пути"},
    {true, false, 2, 1, "У стен Кремля"},
    {true, false, 3, 2, "Ночь над Ладогой"},
    {false, false, 0, 0, ""},
    {true, false, 4, 3, "Перед битвой у брода"},
    {true, false, 5, 4, "Ёлки на болоте"},
    {true, true, 6, 5, "Ярмарка в Новгороде"},
    {true, false, 2, 2, "Тайник ведьмы"},
    {false, false, 0, 0, ""},
    {true, false, 6, 0, "Последний бой, ещё раз"},
    {true, false, 3, 5, "Дорога на север"},
}};

// Every field of fighter 6 needs this many bytes.
constexpr std::size_t MinimumLength = 1142038;

// The catalog holds the save names in Windows-1251, the game's code page.
std::string toCp1251(std::string_view utf8)
{
    const iconv_t converter = ::iconv_open("CP1251", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)))
        throw std::runtime_error("no converter from UTF-8 to CP1251");
    std::string in(utf8);
    std::string out(in.size(), '\0'); // never longer than the UTF-8
    char *inPos = in.data();
    char *outPos = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t done = ::iconv(converter, &inPos, &inLeft, &outPos, &outLeft);
    ::iconv_close(converter);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0)
        throw std::invalid_argument("save name outside Windows-1251: " + std::string(utf8));
    out.resize(out.size() - outLeft);
    return out;
}

// Bytes resembling a save's: runs of zeros, small counters and flags, words
// and stretches of anything, so that nothing unrelated is all zero.
std::vector<unsigned char> filler(std::size_t length, Random &random)
{
    std::vector<unsigned char> bytes(length, 0);
    for (std::size_t block = 0; block < length; block += 64) {
        const std::size_t end = std::min(length, block + 64);
        const int kind = random.between(0, 9);
        for (std::size_t i = block; i < end; ++i) {
            if (kind < 4)
                bytes[i] = 0;
            else if (kind < 7)
                bytes[i] = static_cast<unsigned char>(random.between(0, 15));
            else if (kind < 9)
                bytes[i] = static_cast<unsigned char>((i & 1) ? random.between(0, 3) : random.between(0, 255));
            else
                bytes[i] = static_cast<unsigned char>(random.next());
        }
    }
    return bytes;
}

// A plausible value for the field shown by the named edit.
int plausible(std::string_view edit, bool hero, Random &random)
{
    if (edit == "UROVEN")
        return random.between(1, 30);
    if (edit == "ZOLOTO")
        return hero ? random.between(0, 59999) : random.between(0, 5000);
    if (edit == "LOV" || edit == "HAR" || edit == "SIL" || edit == "VIN")
        return random.between(5, 40);
    if (edit == "ATAKA")
        return random.between(1, 60);
    if (edit == "BRONYA")
        return random.between(0, 50);
    if (edit == "ZOU" || edit == "ZOO" || edit == "ZOYA" || edit == "ZOH")
        return random.between(0, 40);
    if (edit == "OHAR" || edit == "ONAV")
        return random.between(0, 10);
    if (edit == "Edit1" || edit == "Edit2" || edit == "Edit3" || edit == "Edit35" || edit == "Edit36")
        return random.between(0, 4) == 0 ? 0 : random.between(1, 250); // 0: nothing equipped
    return random.between(0, 10);                                      // the skills Edit4 to Edit26
}

std::vector<unsigned char> slotFile(SaveSlot slot, const SlotPlan &plan)
{
    Random random(0x4B4E3000u + static_cast<std::uint64_t>(slot));
    const std::size_t length = MinimumLength + static_cast<std::size_t>(random.between(0, 8)) * 1024;
    std::vector<unsigned char> bytes = filler(length, random);

    bytes.at(PartySizeOffset) = static_cast<unsigned char>(plan.partySize);
    // Records beyond the party hold old values too, as the game leaves them.
    for (MemberIndex member = 0; member < MemberCount; ++member) {
        const auto record = bytes.begin() + static_cast<std::ptrdiff_t>(MemberRecordBase(member));
        MemberSpan span{};
        std::copy_n(record, span.size(), span.begin());
        for (const LayoutRow &row : SaveLayout) {
            if (!row.edit.empty())
                storeIn(span, row, plausible(row.edit, member == 0, random));
        }
        if (member == 0)
            storeIn(span, HeroId, plan.heroId);
        std::copy(span.begin(), span.end(), record);
    }
    return bytes;
}

std::string catalog()
{
    std::string line;
    for (const SlotPlan &plan : Plans) {
        std::string name = plan.present ? toCp1251(plan.name) : std::string();
        if (name.size() > CatalogFieldSize)
            throw std::length_error("save name longer than its catalog field");
        name.resize(CatalogFieldSize, '\0');
        line += name;
    }
    return line + "\r\n";
}

void writeFile(const fs::path &path, const void *data, std::size_t size)
{
    // A read-only file from an earlier run must take the new contents.
    std::error_code ignored;
    if (fs::is_regular_file(path, ignored))
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void setMode(const fs::path &path, bool readOnly)
{
    using fs::perms;
    const perms read = perms::owner_read | perms::group_read | perms::others_read;
    fs::permissions(path, readOnly ? read : read | perms::owner_write, fs::perm_options::replace);
}

constexpr std::string_view Usage = "usage: velmora-demo FOLDER\n"
                                   "Writes a demo game folder: slot files konung3.sa0 to konung3.saa and the\n"
                                   "catalog konung3.sav. A folder whose name starts with '-' follows \"--\".\n";

// The folder named on the command line; empty after --help or a mistake,
// with `status` the exit code. A name like an option is never taken for a
// folder, so a mistyped option makes no folder of that name.
fs::path folderArgument(int argc, char **argv, int &status)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage;
        status = 0;
        return {};
    }
    if (args.size() == 2 && args[0] == "--")
        args.erase(args.begin());
    else if (args.size() == 1 && args[0].starts_with('-'))
        args.clear();
    if (args.size() != 1 || args[0].empty()) {
        std::cerr << Usage;
        status = 2;
        return {};
    }
    return fs::path(args[0]);
}

} // namespace

int main(int argc, char **argv)
{
    int status = 0;
    const fs::path folder = folderArgument(argc, argv, status);
    if (folder.empty())
        return status;
    try {
        fs::create_directories(folder);
        int written = 0;
        for (SaveSlot slot = 0; slot < SlotCount; ++slot) {
            const fs::path path = folder / slotFileName(slot);
            const SlotPlan &plan = Plans[static_cast<std::size_t>(slot)];
            if (!plan.present) {
                fs::remove(path);
                continue;
            }
            const std::vector<unsigned char> bytes = slotFile(slot, plan);
            writeFile(path, bytes.data(), bytes.size());
            setMode(path, plan.readOnly);
            ++written;
        }
        const std::string names = catalog();
        const fs::path catalogPath = folder / CatalogFileName;
        writeFile(catalogPath, names.data(), names.size());
        setMode(catalogPath, false);
        std::cout << "velmora-demo: " << written << " slot files and " << CatalogFileName << " in " << folder.string()
                  << '\n';
        return 0;
    } catch (const std::exception &e) {
        std::cerr << "velmora-demo: " << e.what() << '\n';
        return 1;
    }
}
