// The system calls the save-game files are opened with, in one place.
#pragma once

// Std
#include <string>

// POSIX
#include <sys/types.h>

namespace savegame {

// open(2) with O_CLOEXEC and O_NOCTTY added, tried again when a signal
// interrupts it: the descriptor, or -1 with errno set.
[[nodiscard]] int OpenRetrying(const std::string &path, int flags, mode_t mode = 0) noexcept;

// The same for an existing file; raises IoError.
[[nodiscard]] int OpenExisting(const std::string &path, int flags);

} // namespace savegame
