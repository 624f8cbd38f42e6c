#include "activation.h"
#include "handlers.h"

// Qt
#include <QApplication>
#include <QEvent>

// Std
#include <algorithm>

namespace platform {

WindowActivation &WindowActivation::instance()
{
    static WindowActivation *tracker = new WindowActivation;
    return *tracker;
}

WindowActivation::WindowActivation()
{
    qApp->installEventFilter(this);
}

void WindowActivation::addWindow(QWidget *window, std::function<void()> onActivated)
{
    std::erase_if(m_windows, [](const Entry &e) { return e.window.isNull(); });
    m_windows.push_back({window, std::move(onActivated)});
}

bool WindowActivation::isTracked(const QWidget *window) const
{
    return std::any_of(m_windows.begin(), m_windows.end(), [window](const Entry &e) { return e.window == window; });
}

void WindowActivation::showWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    enter(window);
}

void WindowActivation::hideWindow(QWidget *window)
{
    window->hide();
    if (m_active != window)
        return;
    for (const Entry &e : m_windows) {
        if (e.window && e.window != window && e.window->isVisible()) {
            e.window->activateWindow();
            enter(e.window);
            return;
        }
    }
    m_active = nullptr;
}

void WindowActivation::enter(QWidget *window)
{
    if (m_active == window)
        return;
    m_active = window;
    for (const Entry &e : m_windows) {
        if (e.window == window && e.onActivated) {
            const auto activate = e.onActivated; // the handler may add windows
            RunHandler(activate);
            return;
        }
    }
}

void WindowActivation::settle()
{
    m_settlePending = false;
    // While a box is up, the windows wait; when it closes, the window that
    // owns it is active again and nothing has changed.
    if (QApplication::activeModalWidget())
        return;
    QWidget *window = QApplication::activeWindow();
    if (window && isTracked(window))
        enter(window);
}

bool WindowActivation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Modal boxes block presses before they get here, so a press means
        // the user works in that window now, before the control reacts.
        if (watched->isWidgetType()) {
            auto *control = static_cast<QWidget *>(watched);
            QWidget *window = control->window();
            if (isTracked(window)) {
                const bool wasEnabled = control->isEnabled();
                enter(window);
                // A control the activation has just enabled was not there
                // to be clicked when the button went down: the press only
                // activated the window.
                if (!wasEnabled && control->isEnabled())
                    return true;
            }
        }
        break;
    case QEvent::WindowActivate:
        // The toolkit's notices also arrive for activations we asked for
        // ourselves, late and in bursts: judge only where they settle.
        if (!m_settlePending && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            m_settlePending = true;
            QMetaObject::invokeMethod(this, &WindowActivation::settle, Qt::QueuedConnection);
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
