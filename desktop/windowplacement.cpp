#include "windowplacement.h"

// Qt
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

// Std
#include <algorithm>

namespace desktop {

namespace {

// The frame the window manager has given a window; none before it has
// framed it, and none while the toolkit's account of it is still unsettled.
QMargins framedBy(const QWidget *window)
{
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const bool settled = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
    return settled ? frame : QMargins();
}

// The window's frame, or before it is framed, that of another of our
// windows: they get the same title bar.
QMargins frameOf(const QWidget *window)
{
    if (const QMargins frame = framedBy(window); !frame.isNull())
        return frame;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (const QMargins frame = framedBy(other); other->isVisible() && !frame.isNull())
            return frame;
    }
    // A guess for the first window, on the generous side.
    const int border = 4;
    return {border, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border, border, border};
}

void fit(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // A window's pos() is its frame's top-left.
    const QPoint wanted = window->pos();
    const QPoint placed
        = framePositionOnScreen(wanted, window->size().grownBy(frameOf(window)), screen->availableGeometry());
    if (placed != wanted)
        window->move(placed);
}

class ScreenKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
            // A window shown before may have been dragged, or the screen
            // changed meanwhile. One shown the first time was placed before:
            // a move in the middle of its first showing may be lost.
            if (m_shownBefore)
                fit(window);
            m_shownBefore = true;
            m_framePending = true;
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The first news after the window manager has framed it.
            if (m_framePending && !framedBy(window).isNull()) {
                m_framePending = false;
                fit(window);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    bool m_shownBefore = false;
    bool m_framePending = false;
};

} // namespace

QPoint framePositionOnScreen(QPoint wanted, QSize frameSize, const QRect &available)
{
    const int x = std::min(wanted.x(), available.x() + available.width() - frameSize.width());
    const int y = std::min(wanted.y(), available.y() + available.height() - frameSize.height());
    return {std::max(x, available.x()), std::max(y, available.y())};
}

void keepOnScreen(QWidget *window)
{
    fit(window);
    window->installEventFilter(new ScreenKeeper(window));
}

} // namespace desktop
