#pragma once

// Qt
#include <QString>

namespace platform {

// The directory of the running executable, without a trailing separator.
[[nodiscard]] QString ExecutableDir();

// The settings file, kn3.ini, beside the executable.
[[nodiscard]] QString SettingsFilePath();

// Tests put the executable's directory elsewhere, so that each has its own
// settings file. An empty path restores the real one.
void SetExecutableDirForTesting(const QString &dir);

} // namespace platform
