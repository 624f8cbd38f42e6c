#include "activation.h"

// lib
#include "x11atoms.h"

// Qt
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>

// Std
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

// X11
#include <xcb/xcb.h>

namespace desktop {

namespace {

// Each activation run, for tests that count them:
// QT_LOGGING_RULES=velmora.activation.debug=true
Q_LOGGING_CATEGORY(activationLog, "velmora.activation", QtInfoMsg)

QList<QWidget *> disabledControls(QWidget *window)
{
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    controls.removeIf([](const QWidget *control) { return control->isEnabled(); });
    return controls;
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return true;
    default: return false;
    }
}

} // namespace

X11Focus::X11Focus()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    const auto atoms = internAtoms<2>(m_connection, {"WM_PROTOCOLS", "WM_TAKE_FOCUS"});
    m_protocols = atoms[0];
    m_takeFocus = atoms[1];
    qGuiApp->installNativeEventFilter(this);
}

bool X11Focus::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7F) {
    case XCB_CLIENT_MESSAGE: {
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        if (client->format == 32 && client->type == m_protocols && client->data.data32[0] == m_takeFocus)
            m_time = client->data.data32[1];
        break;
    }
    case XCB_FOCUS_IN: {
        // The toolkit takes no notice of a focus that follows the pointer.
        const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
        if (focus->detail != XCB_NOTIFY_DETAIL_POINTER)
            m_focusedAt[focus->event] = event->full_sequence;
        break;
    }
    default: break;
    }
    return false;
}

bool X11Focus::notAfter(std::uint32_t time) const
{
    // X times are milliseconds that wrap around.
    return m_time && std::int32_t(time - *m_time) <= 0;
}

void X11Focus::markOwnActivation()
{
    if (!m_connection)
        return;
    // Any request will do; its reply is not wanted.
    const unsigned int sequence = xcb_get_input_focus(m_connection).sequence;
    xcb_discard_reply(m_connection, sequence);
    xcb_flush(m_connection);
    m_mark = sequence;
}

bool X11Focus::focusedBeforeMark(const QWidget *window) const
{
    if (!m_mark || !window->internalWinId())
        return false;
    const auto focused = m_focusedAt.find(std::uint32_t(window->internalWinId()));
    // Request numbers wrap around too.
    return focused != m_focusedAt.end() && std::int32_t(focused->second - *m_mark) < 0;
}

WindowActivation &WindowActivation::instance()
{
    static WindowActivation *tracker = new WindowActivation;
    return *tracker;
}

WindowActivation::WindowActivation()
    : m_keysActivate(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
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
    // A window manager may let the user minimise a window that has no
    // button for it; showing it brings it back.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    enterOwn(window);
}

void WindowActivation::hideWindow(QWidget *window)
{
    window->hide();
    if (m_active != window)
        return;
    for (const Entry &e : m_windows) {
        if (e.window && e.window != window && e.window->isVisible()) {
            e.window->activateWindow();
            enterOwn(e.window);
            return;
        }
    }
    m_active = nullptr;
}

void WindowActivation::enterOwn(QWidget *window)
{
    m_x11Focus.markOwnActivation();
    enter(window);
}

void WindowActivation::enter(QWidget *window)
{
    if (m_active == window)
        return;
    m_active = window;
    for (const Entry &e : m_windows) {
        if (e.window == window && e.onActivated) {
            qCDebug(activationLog, "activation: %s", qPrintable(window->objectName()));
            const auto activate = e.onActivated; // the handler may add windows
            activate();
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
    if (!window || !isTracked(window) || m_active == window)
        return;
    if (m_x11Focus.focusedBeforeMark(window)) {
        qCDebug(activationLog, "old focus notice: %s", qPrintable(window->objectName()));
        return;
    }
    const QList<QWidget *> disabled = disabledControls(window);
    enter(window);
    m_enabledOnFocus.clear();
    for (QWidget *control : disabled)
        if (control->isEnabled())
            m_enabledOnFocus.append(control);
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
                // The window manager moves the focus on the press and hands
                // the press on after it, so the activation may have run on
                // its notice before the press arrives here.
                const bool enabledOnFocus = m_enabledOnFocus.contains(control)
                    && m_x11Focus.notAfter(std::uint32_t(static_cast<QMouseEvent *>(event)->timestamp()));
                m_enabledOnFocus.clear();
                enterOwn(window);
                // A control the activation has just enabled was not there
                // to be clicked when the button went down: the press only
                // activated the window.
                if ((!wasEnabled && control->isEnabled()) || enabledOnFocus)
                    return true;
            }
        }
        break;
    case QEvent::KeyPress:
        // A Wayland compositor may leave the keyboard in a window when the
        // program shows the other one again: a key typed there means the
        // user works in that window, as a press does. A modifier alone may
        // begin the compositor's own shortcut that leaves the window.
        if (m_keysActivate && watched->isWidgetType() && !QApplication::activeModalWidget()
            && !isModifierKey(static_cast<QKeyEvent *>(event)->key())) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            if (window != m_active && isTracked(window))
                enterOwn(window);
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

} // namespace desktop
