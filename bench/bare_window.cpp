// The floor for any Qt Widgets program: one empty top-level window with the
// slot chooser's size, place and window flags, and nothing else.

// Qt
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(194, 392);
    window.move(172, 95);
    window.show();
    return app.exec();
}
