// Which of Qt's platform plugins the program asks for, and what it says
// where none can start. Its windows stand at fixed screen positions and its
// activation rules hold under X11 window managers, while a Wayland
// compositor places windows as it likes and activates them only as it
// allows. So in a Wayland session that also offers X11 the program runs as
// an X11 client (on Wayland where X11 does not start), in one without X11
// on Wayland, unless the user has chosen a platform.
#pragma once

// lib
#include "translations.h"

// Qt
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// Std
#include <functional>

namespace desktop {

// The exit code of a start with nothing to show the windows on.
inline constexpr int ExitNoDisplay = 1;

// The variables the choice rests on, as the environment holds them.
struct DisplayEnvironment
{
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray display;        // DISPLAY
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM, the user's choice
};

[[nodiscard]] DisplayEnvironment currentDisplayEnvironment();

// The platforms to ask Qt for, in the order to try them, as QT_QPA_PLATFORM
// lists them ("xcb;wayland"); empty leaves the choice to the user's
// QT_QPA_PLATFORM, or finds nothing to show the windows on.
[[nodiscard]] QByteArray preferredQtPlatform(const DisplayEnvironment &environment);

// Whether there is anything to show windows on; without it Qt aborts.
[[nodiscard]] bool hasDisplay(const DisplayEnvironment &environment);

// Puts the preferred platforms into QT_QPA_PLATFORM; call it before the
// application object exists.
void applyPreferredQtPlatform();

// What the program says, after its name, where it has nothing to show the
// windows on: what is missing for each platform that QT_QPA_PLATFORM lists
// (none: neither display is set). `available`: the platform plugins Qt has
// found, empty where that is not known.
[[nodiscard]] QString noDisplayText(const DisplayEnvironment &environment, const QByteArrayList &available,
                                    language::Language language);

// Makes the application object through `start` with the platforms now in
// QT_QPA_PLATFORM. Where none of them can start, Qt would end the process
// with an abort: instead the program's one line of noDisplayText goes to
// standard error and the process exits with ExitNoDisplay. What Qt tells
// meanwhile is held back, and told once a platform has started.
void startOnDisplay(const std::function<void()> &start, language::Language language);

} // namespace desktop
