// Which of Qt's platform plugins the program asks for. Its windows stand at
// fixed screen positions and its activation rules hold under X11 window
// managers, while a Wayland compositor places windows as it likes. So in a
// Wayland session that also offers X11 the program runs as an X11 client,
// unless the user has chosen a platform.
#pragma once

// Qt
#include <QByteArray>

namespace platform {

// The variables the choice rests on, as the environment holds them.
struct DisplayEnvironment
{
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray display;        // DISPLAY
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM, the user's choice
};

[[nodiscard]] DisplayEnvironment currentDisplayEnvironment();

// The platform to ask Qt for; empty leaves the choice to Qt.
[[nodiscard]] QByteArray preferredQtPlatform(const DisplayEnvironment &environment);

// Whether there is anything to show windows on; without it Qt aborts.
[[nodiscard]] bool hasDisplay(const DisplayEnvironment &environment);

// Puts the preferred platform into QT_QPA_PLATFORM; call it before the
// application object exists.
void applyPreferredQtPlatform();

} // namespace platform
