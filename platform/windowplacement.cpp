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
#include <optional>

namespace platform {

namespace {

// The frame the window manager gave a window of ours, for the windows it
// has not framed yet: they get the same title bar.
std::optional<QMargins> knownFrame;

QMargins frameOf(const QWidget *window)
{
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (!frame.isNull()) {
        knownFrame = frame;
        return frame;
    }
    if (knownFrame)
        return *knownFrame;
    // A guess for the first window, on the generous side.
    const int border = 4;
    return {border, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border, border, border};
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
            m_framePending = true;
            fit(window);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The first news after the window manager has framed it.
            if (m_framePending && window->windowHandle() && !window->windowHandle()->frameMargins().isNull()) {
                m_framePending = false;
                fit(window);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    static void fit(QWidget *window)
    {
        const QScreen *screen = window->screen();
        if (!screen)
            return;
        const QMargins frame = frameOf(window);
        const QSize frameSize = window->size().grownBy(frame);
        // A window's pos() is its frame's top-left.
        const QPoint wanted = window->pos();
        const QPoint placed = framePositionOnScreen(wanted, frameSize, screen->availableGeometry());
        if (placed != wanted)
            window->move(placed);
    }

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
    window->installEventFilter(new ScreenKeeper(window));
}

} // namespace platform
