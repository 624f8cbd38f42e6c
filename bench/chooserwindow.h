// The slot chooser's window as the floors draw it: its window flags, size
// and place, and nothing of the program.
#pragma once

// Qt
#include <QWidget>

inline constexpr Qt::WindowFlags ChooserWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

inline void placeAsChooser(QWidget &window)
{
    window.setFixedSize(194, 392);
    window.move(172, 95);
}
