#include "displayplatform.h"

// Qt
#include <QtGlobal>

namespace platform {

DisplayEnvironment currentDisplayEnvironment()
{
    return {qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM")};
}

QByteArray preferredQtPlatform(const DisplayEnvironment &environment)
{
    // Qt takes an empty QT_QPA_PLATFORM for none, and so do we.
    if (!environment.qpaPlatform.isEmpty() || environment.display.isEmpty())
        return {};
    const bool wayland = !environment.waylandDisplay.isEmpty() || environment.sessionType == "wayland";
    return wayland ? QByteArrayLiteral("xcb") : QByteArray();
}

bool hasDisplay(const DisplayEnvironment &environment)
{
    return !environment.display.isEmpty() || !environment.waylandDisplay.isEmpty()
        || !environment.qpaPlatform.isEmpty();
}

void applyPreferredQtPlatform()
{
    const QByteArray platform = preferredQtPlatform(currentDisplayEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace platform
