// The system calls the save-game files are opened with, in one place.
#pragma once

// Std
#include <string>

namespace savegame {

// open(2) of an existing file with the given flags (O_CLOEXEC and O_NOCTTY
// added), tried again when a signal interrupts it. Raises IoError.
[[nodiscard]] int OpenExisting(const std::string &path, int flags);

} // namespace savegame
