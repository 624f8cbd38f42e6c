#pragma once

// Qt
#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Std
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

struct xcb_connection_t;

namespace desktop {

// What the X server tells of the focus moving to our windows (X11 only):
// the time of the input that made the window manager move it, as its
// WM_TAKE_FOCUS message tells, and where among our own requests the server
// moved it. Every X event carries the number of our last request that the
// server had handled when it made the event, so a focus move made before a
// request of ours is older than whatever we did when we sent it.
class X11Focus : public QAbstractNativeEventFilter
{
public:
    X11Focus();
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Whether an input event of this time came no later than that input.
    [[nodiscard]] bool notAfter(std::uint32_t time) const;

    // Marks where our requests stand now, when the program itself makes a
    // window the active one.
    void markOwnActivation();

    // Whether the server moved the focus to this window last before the
    // latest mark: the toolkit's notice of that move tells of a state that
    // the program has changed since.
    [[nodiscard]] bool focusedBeforeMark(const QWidget *window) const;

private:
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_protocols = 0;
    std::uint32_t m_takeFocus = 0;
    std::optional<std::uint32_t> m_time;
    std::optional<std::uint32_t> m_mark;
    // The request number of the last focus move to each of our windows.
    std::unordered_map<std::uint32_t, std::uint32_t> m_focusedAt;
};

// Runs a window's activation handler whenever the program's active window
// changes to it from its other window or from none: on first showing, on
// showing a window again, on a click from one window into the other, and
// when a hidden window hands over to the one left. Qt's own activation
// notices come late and also fire when one of our boxes closes or when the
// user returns from another program, so the active window is tracked here,
// fed by our own show and hide calls, by mouse presses and by the toolkit's
// notices for changes it alone sees (the keyboard, the window manager),
// judged once a burst of them has been delivered. Those notices lag behind
// the program: a click from another program into a slot button moves the
// focus to the slot chooser, and the notice of that may come after the
// button has shown the editor; a notice of a focus move older than the
// program's own last activation is no change. A press activates its
// window before the pressed control reacts; a control that the activation
// has only just enabled does not take that press, also where the window
// manager moved the focus on that press before handing it on. On Wayland a
// key typed in a window activates it as a press does.
class WindowActivation : public QObject
{
public:
    static WindowActivation &instance();

    // `onActivated` is run as it is: wrap a handler that may raise in
    // feedback::asHandler.
    void addWindow(QWidget *window, std::function<void()> onActivated);

    // Makes the window visible, also out of minimised, brings it to the
    // front and makes it the active window; its activation runs before
    // this returns.
    void showWindow(QWidget *window);

    // Hides the window; when it was the active one, the first other
    // visible window becomes active.
    void hideWindow(QWidget *window);

    [[nodiscard]] QWidget *activeWindow() const { return m_active; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowActivation();
    // The program's own activation: a press, a show or a hide.
    void enterOwn(QWidget *window);
    void enter(QWidget *window);
    void settle();
    [[nodiscard]] bool isTracked(const QWidget *window) const;

    struct Entry
    {
        QPointer<QWidget> window;
        std::function<void()> onActivated;
    };
    std::vector<Entry> m_windows;
    QPointer<QWidget> m_active;
    bool m_settlePending = false;
    // Where the program cannot move the keyboard itself (Wayland), a key
    // typed in a window activates it.
    bool m_keysActivate = false;
    X11Focus m_x11Focus;
    // Controls that an activation judged from the toolkit's notices has
    // enabled, until the next press.
    QList<QPointer<QWidget>> m_enabledOnFocus;
};

} // namespace desktop
