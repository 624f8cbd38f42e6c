// Start-up: the slot chooser is the main window, the editor is created
// hidden (see ProgramWindows), and the program ends as soon as the slot
// chooser closes, also while the editor is shown.

// lib
#include "messagebox.h"
#include "programwindows.h"
#include "uistyle.h"

// Qt
#include <QApplication>

// Std
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    // Without any display Qt aborts; say so plainly instead.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fputs("velmora: no display to show the windows on (DISPLAY is not set).\n", stderr);
        return 1;
    }

    QApplication app(argc, argv);
    // The program's title. Not set as Qt's display name as well: that would
    // be appended to every other caption, such as the "Warning" box's.
    QApplication::setApplicationName(QString::fromLatin1(platform::AppTitle));
    QApplication::setWindowIcon(ProgramWindows::icon());
    platform::InstallFontSubstitutes();

    ProgramWindows windows;
    // Closing the slot chooser ends the program, also while the editor is
    // shown. Qt's own quit on the last window first asks every window to
    // close and gives up when the editor refuses, so end the loop here.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [] { QCoreApplication::exit(0); });

    windows.showSlotChooser();
    return app.exec();
}
