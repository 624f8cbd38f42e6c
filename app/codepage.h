// The game's code page, Windows-1251, which its catalog keeps the save
// names in.
#pragma once

// Qt
#include <QString>

// Std
#include <string_view>

namespace app {

// A byte the code page leaves unassigned reads as U+FFFD.
[[nodiscard]] QString fromWindows1251(std::string_view bytes);

} // namespace app
