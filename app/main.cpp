// Start-up: the command line is read and a game folder given there entered
// before any window exists; a start without one that is not in a game
// folder looks for one (see startfolder.h). Then the slot chooser is the
// main window, the editor is created hidden (see ProgramWindows), and the
// program ends as soon as the slot chooser closes, also while the editor is
// shown.

// lib
#include "accessiblewindows.h"
#include "appinfo.h"
#include "commandline.h"
#include "displayplatform.h"
#include "fileaccess.h"
#include "gamefolders.h"
#include "messagebox.h"
#include "programwindows.h"
#include "startfolder.h"
#include "translations.h"

// Qt
#include <QApplication>

// Std
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace app {
namespace {

// The context of the start-up's texts.
struct Start
{
    Q_DECLARE_TR_FUNCTIONS(Start)
};

void setUpApplication()
{
    // The program's title. Not set as Qt's display name as well: that would
    // be appended to every other caption, such as the "Warning" box's.
    QApplication::setApplicationName(QString::fromLatin1(feedback::AppTitle));
    // The desktop entry's name: a taskbar or dock shows the windows under its
    // icon and title (on Wayland the windows' app id).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(feedback::DesktopId));
    QApplication::setWindowIcon(ProgramWindows::icon());
    desktop::keepHiddenWindowsFromScreenReaders();
}

// A folder given, found or chosen becomes the one used last; a start in a
// game folder stays as it always was.
void settleGameFolder(bool given)
{
    if (!given) {
        if (gamefolders::holdsGameFiles("."))
            return;
        const std::optional<std::string> folder = chooseGameFolder();
        if (!folder)
            return;
        const QString refusal = enterGameFolder(QByteArray::fromStdString(*folder));
        if (!refusal.isEmpty()) {
            feedback::showErrorBox(refusal);
            return;
        }
    }
    try {
        rememberGameFolder(fileio::currentFolder());
    } catch (const std::exception &error) {
        std::fprintf(
            stderr, "velmora: %s\n",
            Start::tr("папка игры не запомнена: %1").arg(QString::fromUtf8(error.what())).toLocal8Bit().constData());
    }
}

} // namespace
} // namespace app

int main(int argc, char *argv[])
{
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const bool display = desktop::hasDisplay(desktop::currentDisplayEnvironment());

    // The command line's texts are translated, which takes an application
    // object: a plain one where no window will show, so that --help and
    // --version need no display.
    const app::StartRequest request = app::readCommandLine(arguments);
    const bool showsWindows = display && request.action != app::StartRequest::Action::PrintHelp
        && request.action != app::StartRequest::Action::PrintVersion;
    const language::Language language = language::systemLanguage();
    std::optional<QCoreApplication> plain;
    std::optional<QApplication> gui;
    if (showsWindows) {
        desktop::settleSessionBus();
        desktop::applyPreferredQtPlatform();
        desktop::startOnDisplay([&] { gui.emplace(argc, argv); }, language);
        app::setUpApplication();
    } else {
        plain.emplace(argc, argv);
    }
    language::installTranslations(language);

    if (request.action == app::StartRequest::Action::PrintHelp
        || request.action == app::StartRequest::Action::PrintVersion) {
        std::fputs(request.text().toLocal8Bit().constData(), stdout);
        return 0;
    }

    QString refusal = request.action == app::StartRequest::Action::Refuse ? request.text() : QString();
    if (refusal.isEmpty() && !request.gameFolder.isEmpty())
        refusal = app::enterGameFolder(request.gameFolder);

    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "velmora: %s\n", refusal.toLocal8Bit().constData());
        if (gui)
            feedback::showErrorBox(refusal);
        return app::ExitBadCommandLine;
    }

    // Without any display Qt aborts; say so plainly instead.
    if (!gui) {
        std::fprintf(
            stderr, "velmora: %s\n",
            desktop::noDisplayText(desktop::currentDisplayEnvironment(), {}, language).toLocal8Bit().constData());
        return desktop::ExitNoDisplay;
    }

    // Closing the slot chooser ends the program, also while the editor is
    // shown. Qt's own quit on the last window first asks every window to
    // close and gives up when the editor refuses, so end the loop here.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    app::settleGameFolder(!request.gameFolder.isEmpty());

    app::ProgramWindows windows;
    QObject::connect(&*gui, &QGuiApplication::lastWindowClosed, &*gui, [] { QCoreApplication::exit(0); });

    windows.showSlotChooser();
    return QApplication::exec();
}
