// The floor for any Qt Widgets program: one empty top-level window with the
// slot chooser's size, place and window flags, and nothing else. With
// --caption the window also shows one line of text in the default font,
// the floor for a program that draws any text at all.

// lib
#include "chooserwindow.h"

// Qt
#include <QApplication>
#include <QLabel>
#include <QWidget>

// Std
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, ChooserWindowFlags);
    window.setWindowTitle(QStringLiteral("Bare"));
    placeAsChooser(window);
    if (argc > 1 && std::strcmp(argv[1], "--caption") == 0) {
        auto *caption = new QLabel(QStringLiteral("konung3.sa0"), &window);
        caption->move(32, 24);
    }
    window.show();
    return app.exec();
}
