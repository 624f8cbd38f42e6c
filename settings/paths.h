#pragma once

// Qt
#include <QString>

namespace settings {

// The directory of the running executable, without a trailing separator.
[[nodiscard]] QString executableFolder();

// The settings file, kn3.ini: beside the executable where its user may
// write there, else in the user's configuration folder.
[[nodiscard]] QString settingsFilePath();

// Whether kn3.ini belongs beside an executable in `executableFolder`: the
// folder takes new files from this user and is not the folder the program
// is installed into (where an administrator could write, but a package
// owns it).
[[nodiscard]] bool settingsBesideExecutable(const QString &executableFolder, const QString &installedBinDir);

// Where kn3.ini lives, given the place of the executable and the user's
// configuration folder (fileio::configHome): in its "velmora" folder for a
// copy that keeps it elsewhere than beside itself; none without one.
[[nodiscard]] QString settingsFilePathFor(const QString &executableFolder, bool besideExecutable,
                                          const QString &configHome);

// Tests put the executable's directory elsewhere, so that each has its own
// settings file. An empty path restores the real one.
void setExecutableFolderForTesting(const QString &dir);

} // namespace settings
