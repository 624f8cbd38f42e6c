#include "paths.h"

// Qt
#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

namespace {

QString &testingDir()
{
    static QString dir;
    return dir;
}

} // namespace

QString ExecutableDir()
{
    if (!testingDir().isEmpty())
        return testingDir();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists Qt cannot tell; the kernel can.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString SettingsFilePath()
{
    return ExecutableDir() + QStringLiteral("/kn3.ini");
}

void SetExecutableDirForTesting(const QString &dir)
{
    testingDir() = dir;
}

} // namespace platform
