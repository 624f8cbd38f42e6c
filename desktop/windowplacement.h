// Windows placed at the layouts' fixed points, kept on the screen.
#pragma once

// Qt
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace desktop {

// Where a window's frame (title bar and borders included) goes on the
// screen's available area: at `wanted` where it lies wholly on it; else
// moved up and left just enough, but never past the area's top-left corner,
// so that the title bar stays reachable on an area too small for it.
[[nodiscard]] QPoint framePositionOnScreen(QPoint wanted, QSize frameSize, const QRect &available);

// Checks the window's position against the available area of its screen
// at the desktop's scale now and whenever it is shown again, and moves it as
// framePositionOnScreen says; once more when the window manager has framed
// it, for the frame's true size. Where the user drags it later is left
// alone.
void keepOnScreen(QWidget *window);

} // namespace desktop
