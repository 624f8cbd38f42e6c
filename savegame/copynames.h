// The names of the copies of slot files: the slot file's name, a dot and
// the local time of the copy ("konung3.sa3.2026-12-14_09-30-12"), and the
// game folder's path as one file name of the state folder.
#pragma once

// Std
#include <ctime>
#include <string>
#include <string_view>

namespace savegame {

// The name of the copy of `slotName` made at local time `when`. The first
// copy within a second is sequence 1 and has no suffix; further ones get
// "-02" to "-99", so that names still sort by age.
[[nodiscard]] std::string backupCopyName(std::string_view slotName, const std::tm &when, int sequence);
inline constexpr int MaxCopiesPerSecond = 99;

// Whether `name` is exactly a name backupCopyName gives for `slotName`.
[[nodiscard]] bool isBackupCopyName(std::string_view name, std::string_view slotName);

// The time part of a copy's name that isBackupCopyName takes, digits as
// they stand: of fixed width, so that their order is the copies' age.
[[nodiscard]] std::string_view timeTextOf(std::string_view name, std::string_view slotName);

// The local time such a name gives, the parts as they stand (month 13
// included).
[[nodiscard]] std::tm timeInCopyName(std::string_view name, std::string_view slotName);

// The game folder's absolute path as one file name in the state folder:
// every "%" becomes "%25" and every "/" becomes "%2F", nothing else changes,
// so the path can be read back by undoing the two.
[[nodiscard]] std::string escapedFolderName(std::string_view absolutePath);

} // namespace savegame
