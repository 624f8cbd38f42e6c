#pragma once

// Std
#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace savegame {

using SaveSlot = int; // 0 to 10

inline constexpr int SlotCount = 11;
inline constexpr const char *CatalogFileName = "konung3.sav";
inline constexpr std::size_t CatalogFieldSize = 50;

// "konung3.sa0" to "konung3.sa9", then "konung3.saa" for slot 10.
inline constexpr std::string_view SlotFileStem = "konung3.sa";
[[nodiscard]] std::string slotFileName(SaveSlot slot);

// Whether `name` is a slot file's or the catalog's.
[[nodiscard]] bool isGameFileName(std::string_view name);

// Whether the slot's file opens for reading and writing: the modification
// time of the file that opened; none for a slot that is not available.
// Never raises.
[[nodiscard]] std::optional<std::timespec> probeSlot(SaveSlot slot) noexcept;

// The slot's name as raw Windows-1251 bytes: field `slot` of the catalog's
// first line, cut at its first NUL. Raises IoError when the catalog cannot
// be opened or read.
[[nodiscard]] std::string readCatalogName(SaveSlot slot);

// The same from a catalog at any path (for tools and tests).
[[nodiscard]] std::string readCatalogNameFrom(const std::string &catalogPath, SaveSlot slot);

// Every slot's name, read in one pass by the same rules. Raises IoError.
[[nodiscard]] std::array<std::string, SlotCount> readCatalogNames(const std::string &catalogPath = CatalogFileName);

} // namespace savegame
