#include "paths.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// POSIX
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

QString &testingDir()
{
    static QString dir;
    return dir;
}

} // namespace

QString executableDir()
{
    if (!testingDir().isEmpty())
        return testingDir();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists Qt cannot tell; the kernel can.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

bool settingsBesideExecutable(const QString &executableDir, const QString &installedBinDir)
{
    const QString canonical = QFileInfo(executableDir).canonicalFilePath();
    if (canonical.isEmpty() || canonical == QFileInfo(installedBinDir).canonicalFilePath())
        return false;
    // By the effective user, the one who would create the file.
    return ::faccessat(AT_FDCWD, QFile::encodeName(canonical).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString settingsFilePathFor(const QString &executableDir, bool besideExecutable, const QString &xdgConfigHome,
                            const QString &home)
{
    const QString name = QStringLiteral("kn3.ini");
    if (besideExecutable)
        return executableDir + QLatin1Char('/') + name;
    // The base directory rules: a relative path there is to be ignored.
    const QString configHome = QDir::isAbsolutePath(xdgConfigHome) ? QDir::cleanPath(xdgConfigHome)
                                                                   : QDir::cleanPath(home + QStringLiteral("/.config"));
    return configHome + QStringLiteral("/velmora/") + name;
}

QString settingsFilePath()
{
    const QString dir = executableDir();
    return settingsFilePathFor(dir, settingsBesideExecutable(dir, QStringLiteral(VELMORA_INSTALL_BINDIR)),
                               qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

void setExecutableDirForTesting(const QString &dir)
{
    testingDir() = dir;
}

} // namespace platform
