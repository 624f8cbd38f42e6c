// The member fields as the game's files have them, written out by hand as
// absolute offsets in the hero's record. The tests hold the library's layout
// against these numbers; nothing here is derived from the library.
#pragma once

// Std
#include <array>
#include <string_view>

namespace literals {

struct Field
{
    std::string_view edit; // "HeroId" for the hero byte
    unsigned heroOffset;   // absolute, member 0
    int bits;
};

// Fighter 6 (member 5) lies this far after the hero.
inline constexpr unsigned Fighter6Shift = 5120;
inline constexpr unsigned PartySizeOffset = 285805;
inline constexpr unsigned HeroIdOffset = 1136909;

inline constexpr std::array<Field, 43> Fields{{
    {"ZOLOTO", 1136790, 16}, {"OHAR", 1136802, 8},    {"Edit1", 1136816, 16},  {"Edit3", 1136820, 16},
    {"Edit2", 1136822, 16},  {"Edit35", 1136836, 16}, {"Edit36", 1136838, 16}, {"ZOU", 1136840, 8},
    {"ZOO", 1136841, 8},     {"ZOYA", 1136842, 8},    {"ZOH", 1136843, 8},     {"Edit4", 1136844, 8},
    {"Edit5", 1136845, 8},   {"Edit6", 1136846, 8},   {"Edit7", 1136847, 8},   {"Edit8", 1136848, 8},
    {"Edit9", 1136849, 8},   {"Edit10", 1136850, 8},  {"Edit11", 1136851, 8},  {"Edit12", 1136852, 8},
    {"Edit13", 1136853, 8},  {"Edit14", 1136854, 8},  {"Edit15", 1136855, 8},  {"Edit16", 1136856, 8},
    {"Edit17", 1136857, 8},  {"Edit18", 1136858, 8},  {"Edit19", 1136859, 8},  {"Edit20", 1136860, 8},
    {"Edit21", 1136861, 8},  {"Edit22", 1136862, 8},  {"Edit23", 1136863, 8},  {"Edit24", 1136864, 8},
    {"Edit25", 1136865, 8},  {"Edit26", 1136866, 8},  {"LOV", 1136896, 8},     {"HAR", 1136897, 8},
    {"SIL", 1136898, 8},     {"VIN", 1136899, 8},     {"ATAKA", 1136902, 8},   {"ONAV", 1136906, 8},
    {"HeroId", 1136909, 8},  {"UROVEN", 1136913, 8},  {"BRONYA", 1136917, 8},
}};

} // namespace literals
