// The floor for a program that draws what the slot chooser draws: plain Qt,
// one window of the chooser's size, place and window flags with its eleven
// captioned bold push buttons (the fourth and ninth disabled, as the demo
// game's missing slots leave them) and its two labels, all in the default
// fonts. It reads no file and makes no second window.
//
// With --as-chooser it also does the two things the slot chooser's design
// asks for beyond that, to tell their cost from the rest: its texts are
// drawn in the fonts the layout names ("MS Sans Serif" and "Arial", as the
// program draws them: in Liberation Sans, condensed as the program does),
// and the window is activated when shown, which draws the focused first
// button as the one Enter presses.

// lib
#include "chooserwindow.h"

// Qt
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

// Std
#include <cstring>
#include <tuple>

namespace {

QFont namedFont(const char *family, int pixelSize, bool bold, bool italic)
{
    QFont font{QStringLiteral("Liberation Sans")};
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setStretch(std::strcmp(family, "MS Sans Serif") == 0 ? 86 : 98);
    return font;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool asChooser = argc > 1 && std::strcmp(argv[1], "--as-chooser") == 0;

    QWidget window(nullptr, ChooserWindowFlags);
    window.setWindowTitle(QStringLiteral("Floor"));
    placeAsChooser(window);

    QFont bold = window.font();
    bold.setBold(true);
    const char *const suffixes = "0123456789a";
    for (int slot = 0; slot < 11; ++slot) {
        auto *button = new QPushButton(QStringLiteral("konung3.sa") + QLatin1Char(suffixes[slot]), &window);
        button->setFont(asChooser ? namedFont("MS Sans Serif", 11, true, false) : bold);
        button->setGeometry(32, 24 + 32 * slot, 129, 20);
        button->setEnabled(slot != 3 && slot != 8);
        // As the chooser's: Enter presses the focused button, which is then
        // drawn as the default one.
        button->setAutoDefault(asChooser);
    }
    // The chooser's labels size themselves to their text.
    for (const auto &[text, x, y, italic] :
         {std::tuple{"© VM", 148, 371, true}, std::tuple{"ver 1.00", 5, 375, false}}) {
        auto *label = new QLabel(QString::fromUtf8(text), &window);
        if (asChooser)
            label->setFont(namedFont("Arial", italic ? 13 : 11, italic, italic));
        label->move(x, y);
        label->adjustSize();
    }

    window.show();
    if (asChooser) {
        window.raise();
        window.activateWindow();
    }
    return app.exec();
}
