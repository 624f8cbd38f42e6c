/*
 * Decides where kn3.ini lives. settingsFilePath asks settingsBesideExecutable about the
 * executable's folder, then hands the answer and the configuration home to settingsFilePathFor,
 * which only joins strings. The state they share is the folder a test may set; executableFolder
 * looks at it on each call, so a change takes effect at once.
 */
#include "paths.h"

// lib
#include "fileaccess.h"
#include "userfolders.h"

// Qt
#include <QFile>

namespace settings {

namespace {

QString &testingFolder()
{
    static QString dir;
    return dir;
}

} // namespace

QString executableFolder()
{
    if (!testingFolder().isEmpty())
        return testingFolder();
    return QFile::decodeName(QByteArray::fromStdString(fileio::executableFolder()));
}

bool settingsBesideExecutable(const QString &executableFolder, const QString &installedBinDir)
{
    const std::string canonical = fileio::canonicalPath(QFile::encodeName(executableFolder).toStdString());
    // Both folders are compared in canonical form, so the installed folder is still recognised
    // when reached through a symbolic link.
    if (canonical.empty() || canonical == fileio::canonicalPath(QFile::encodeName(installedBinDir).toStdString()))
        return false;
    return fileio::takesNewFiles(canonical);
}

QString settingsFilePathFor(const QString &executableFolder, bool besideExecutable, const QString &configHome)
{
    const QString name = QStringLiteral("kn3.ini");
    if (besideExecutable)
        return executableFolder + QLatin1Char('/') + name;
    // Without a home there is no configuration folder and no settings file:
    // reads give the defaults, writes are refused.
    if (configHome.isEmpty())
        return {};
    // A home of "/" is dropped before joining, which gives "/velmora/kn3.ini" rather than
    // "//velmora/kn3.ini".
    return (configHome == QLatin1String("/") ? QString() : configHome) + QStringLiteral("/velmora/") + name;
}

QString settingsFilePath()
{
    const QString dir = executableFolder();
    return settingsFilePathFor(dir, settingsBesideExecutable(dir, QStringLiteral(VELMORA_INSTALL_BINDIR)),
                               QFile::decodeName(QByteArray::fromStdString(fileio::configHome())));
}

void setExecutableFolderForTesting(const QString &dir)
{
    testingFolder() = dir;
}

} // namespace settings
