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

void WindowActivation::addWindow(QWidget *window, std::function<void()> formActivate)
{
    std::erase_if(m_windows, [](const Entry &e) { return e.window.isNull(); });
    m_windows.push_back({window, std::move(formActivate)});
}

bool WindowActivation::isTracked(const QWidget *window) const
{
    return std::any_of(m_windows.begin(), m_windows.end(),
                       [window](const Entry &e) { return e.window == window; });
}

void WindowActivation::showWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    request(window);
}

void WindowActivation::hideWindow(QWidget *window)
{
    window->hide();
    if (m_active != window)
        return;
    for (const Entry &e : m_windows) {
        if (e.window && e.window != window && e.window->isVisible()) {
            e.window->activateWindow();
            request(e.window);
            return;
        }
    }
    m_active = nullptr;
}

void WindowActivation::request(QWidget *window)
{
    m_requested = QApplication::activeWindow() == window ? nullptr : window;
    enter(window);
}

void WindowActivation::enter(QWidget *window)
{
    if (m_active == window)
        return;
    m_active = window;
    for (const Entry &e : m_windows) {
        if (e.window == window && e.formActivate) {
            const auto activate = e.formActivate; // the handler may add windows
            RunHandler(activate);
            return;
        }
    }
}

bool WindowActivation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Modal boxes block presses before they get here, so a press always
        // means the user works in that window now.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWidgetType()) {
            QWidget *window = widget->window();
            if (isTracked(window)) {
                m_requested = nullptr;
                enter(window);
            }
        }
        break;
    case QEvent::WindowActivate:
        if (auto *window = qobject_cast<QWidget *>(watched); window && window->isWindow() && isTracked(window)) {
            if (m_requested && m_requested != window)
                break;
            m_requested = nullptr;
            enter(window);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
