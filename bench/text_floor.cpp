// The floor for a program that draws what the slot chooser draws: plain Qt,
// one window of the chooser's size, place and window flags with its eleven
// captioned bold push buttons (the fourth and ninth disabled, as the demo
// game's missing slots leave them) and its two labels, all in the default
// fonts. It reads no file and makes no second window.

// Qt
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

// Std
#include <tuple>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr,
                   Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setFixedSize(194, 392);
    window.move(172, 95);

    QFont bold = window.font();
    bold.setBold(true);
    const char *const suffixes = "0123456789a";
    for (int slot = 0; slot < 11; ++slot) {
        auto *button = new QPushButton(QStringLiteral("konung3.sa") + QLatin1Char(suffixes[slot]), &window);
        button->setFont(bold);
        button->setGeometry(32, 24 + 32 * slot, 129, 20);
        button->setEnabled(slot != 3 && slot != 8);
    }
    // The chooser's labels size themselves to their text.
    for (const auto &[text, x, y] : {std::tuple{"© VM", 148, 371}, std::tuple{"ver 1.00", 5, 375}}) {
        auto *label = new QLabel(QString::fromUtf8(text), &window);
        label->move(x, y);
        label->adjustSize();
    }

    window.show();
    return app.exec();
}
