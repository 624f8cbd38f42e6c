// The part of a save file the editor understands: one party-size byte and,
// per party member, a 1024-byte record with 42 edit-bound fields and, for
// the hero only, a byte that names the hero. Every field sits at a fixed
// offset; display, saving and their tests all read the one table below.
#pragma once

// Std
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace savegame {

enum class FieldWidth : std::uint8_t { Byte = 8, Word = 16 };

struct LayoutRow
{
    std::string_view edit; // the edit that shows the field; empty for HeroId
    std::uint32_t offset;  // inside the member record
    FieldWidth width;
};

using MemberIndex = int; // 0 the hero, 1 to 5 fighters 2 to 6

inline constexpr int MemberCount = 6;
inline constexpr std::uint32_t MemberRecordSize = 1024;
// The hero's record; the fighters' follow it.
inline constexpr std::uint64_t HeroRecordOffset = 1136790;
inline constexpr std::uint64_t PartySizeOffset = 285805;

// Ordered by offset in the record, a line for each group of fields.
// clang-format off
inline constexpr std::array<LayoutRow, 43> SaveLayout{{
    {"ZOLOTO", 0, FieldWidth::Word},                                      // gold
    {"OHAR", 12, FieldWidth::Byte},                                       // free attribute points
    {"Edit1", 26, FieldWidth::Word}, {"Edit3", 30, FieldWidth::Word},     // first and second weapon
    {"Edit2", 32, FieldWidth::Word},                                      // armour
    {"Edit35", 46, FieldWidth::Word}, {"Edit36", 48, FieldWidth::Word},   // left and right quick-access slots
    {"ZOU", 50, FieldWidth::Byte}, {"ZOO", 51, FieldWidth::Byte},         // protections: blows, fire,
    {"ZOYA", 52, FieldWidth::Byte}, {"ZOH", 53, FieldWidth::Byte},        // poison, chaos
    {"Edit4", 54, FieldWidth::Byte}, {"Edit5", 55, FieldWidth::Byte},     // 23 skills
    {"Edit6", 56, FieldWidth::Byte}, {"Edit7", 57, FieldWidth::Byte}, {"Edit8", 58, FieldWidth::Byte},
    {"Edit9", 59, FieldWidth::Byte}, {"Edit10", 60, FieldWidth::Byte}, {"Edit11", 61, FieldWidth::Byte},
    {"Edit12", 62, FieldWidth::Byte}, {"Edit13", 63, FieldWidth::Byte}, {"Edit14", 64, FieldWidth::Byte},
    {"Edit15", 65, FieldWidth::Byte}, {"Edit16", 66, FieldWidth::Byte}, {"Edit17", 67, FieldWidth::Byte},
    {"Edit18", 68, FieldWidth::Byte}, {"Edit19", 69, FieldWidth::Byte}, {"Edit20", 70, FieldWidth::Byte},
    {"Edit21", 71, FieldWidth::Byte}, {"Edit22", 72, FieldWidth::Byte}, {"Edit23", 73, FieldWidth::Byte},
    {"Edit24", 74, FieldWidth::Byte}, {"Edit25", 75, FieldWidth::Byte}, {"Edit26", 76, FieldWidth::Byte},
    {"LOV", 106, FieldWidth::Byte}, {"HAR", 107, FieldWidth::Byte},       // agility, intellect,
    {"SIL", 108, FieldWidth::Byte}, {"VIN", 109, FieldWidth::Byte},       // strength, endurance
    {"ATAKA", 112, FieldWidth::Byte},                                     // attack
    {"ONAV", 116, FieldWidth::Byte},                                      // free skill points
    {"", 119, FieldWidth::Byte},                                          // HeroId: the hero's only, never written
    {"UROVEN", 123, FieldWidth::Byte},                                    // level
    {"BRONYA", 127, FieldWidth::Byte},                                    // armour rating
}};
// clang-format on

// The one row bound to no edit.
[[nodiscard]] constexpr LayoutRow heroIdRow()
{
    for (const LayoutRow &row : SaveLayout)
        if (row.edit.empty())
            return row;
    throw std::logic_error("the layout has no HeroId row");
}
inline constexpr LayoutRow HeroId = heroIdRow();

[[nodiscard]] constexpr std::uint32_t fieldSize(FieldWidth width)
{
    return width == FieldWidth::Word ? 2 : 1;
}

// Every field of a record lies in its first 128 bytes, so a member is read
// and written as this one span.
inline constexpr std::uint32_t MemberFieldSpan = 128;
static_assert(SaveLayout.back().offset + fieldSize(SaveLayout.back().width) == MemberFieldSpan);

[[nodiscard]] constexpr std::uint64_t MemberRecordBase(MemberIndex member)
{
    if (member < 0 || member >= MemberCount)
        throw std::out_of_range("member index out of range");
    return HeroRecordOffset + std::uint64_t{MemberRecordSize} * static_cast<std::uint64_t>(member);
}

// The row of the field shown by the named edit.
[[nodiscard]] constexpr const LayoutRow &fieldOfEdit(std::string_view edit)
{
    for (const LayoutRow &row : SaveLayout)
        if (!row.edit.empty() && row.edit == edit)
            return row;
    throw std::out_of_range("no field is bound to that edit");
}

// The index in SaveLayout of the field shown by the named edit.
[[nodiscard]] constexpr std::size_t rowOfEdit(std::string_view edit)
{
    return static_cast<std::size_t>(&fieldOfEdit(edit) - SaveLayout.data());
}

using EditOrder = std::array<std::string_view, 42>;

// The order in which the edits are filled once every read has succeeded.
inline constexpr EditOrder FillOrder{
    "UROVEN", "ZOLOTO", "LOV",    "HAR",    "SIL",    "VIN",    "ATAKA",  "BRONYA", "ZOU",    "ZOO",    "ZOYA",
    "ZOH",    "OHAR",   "ONAV",   "Edit4",  "Edit5",  "Edit6",  "Edit7",  "Edit8",  "Edit9",  "Edit10", "Edit11",
    "Edit12", "Edit13", "Edit14", "Edit15", "Edit16", "Edit17", "Edit18", "Edit19", "Edit20", "Edit21", "Edit22",
    "Edit23", "Edit24", "Edit25", "Edit26", "Edit1",  "Edit2",  "Edit3",  "Edit35", "Edit36"};

// The order in which a member is saved: all bytes first, then the words.
inline constexpr EditOrder WriteOrder{
    "UROVEN", "ATAKA",  "BRONYA", "ZOU",    "ZOO",    "ZOYA",   "ZOH",    "OHAR",   "ONAV",   "Edit4",  "Edit5",
    "Edit6",  "Edit7",  "Edit8",  "Edit9",  "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15", "Edit16",
    "Edit17", "Edit18", "Edit19", "Edit20", "Edit21", "Edit22", "Edit23", "Edit24", "Edit25", "Edit26", "LOV",
    "HAR",    "SIL",    "VIN",    "ZOLOTO", "Edit1",  "Edit3",  "Edit2",  "Edit35", "Edit36"};

// The hero's name (UTF-8) for a HeroId byte; none for 6 to 255.
[[nodiscard]] constexpr std::optional<std::string_view> HeroName(std::uint8_t heroId)
{
    constexpr std::array<std::string_view, 6> names{"Влада", "Хильда", "Василиса", "Ратибор", "Эрик", "Фотий"};
    if (heroId < names.size())
        return names[heroId];
    return std::nullopt;
}

} // namespace savegame
