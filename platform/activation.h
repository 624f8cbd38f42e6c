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
#include <vector>

namespace platform {

// The time of the input that made the window manager move the focus to one
// of our windows, as its WM_TAKE_FOCUS message tells (X11 only).
class FocusInputTime : public QAbstractNativeEventFilter
{
public:
    FocusInputTime();
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Whether an input event of this time came no later than that input.
    [[nodiscard]] bool notAfter(std::uint32_t time) const;

private:
    std::uint32_t m_protocols = 0;
    std::uint32_t m_takeFocus = 0;
    std::optional<std::uint32_t> m_time;
};

// Runs a window's activation handler whenever the program's active window
// changes to it from its other window or from none: on first showing, on
// showing a window again, on a click from one window into the other, and
// when a hidden window hands over to the one left. Qt's own activation
// notices come late and also fire when one of our boxes closes or when the
// user returns from another program, so the active window is tracked here,
// fed by our own show and hide calls, by mouse presses and by the toolkit's
// notices for changes it alone sees (the keyboard, the window manager),
// judged once a burst of them has been delivered. A press activates its
// window before the pressed control reacts; a control that the activation
// has only just enabled does not take that press, also where the window
// manager moved the focus on that press before handing it on.
class WindowActivation : public QObject
{
public:
    static WindowActivation &instance();

    void addWindow(QWidget *window, std::function<void()> onActivated);

    // Makes the window visible, brings it to the front and makes it the
    // active window; its activation runs before this returns.
    void showWindow(QWidget *window);

    // Hides the window; when it was the active one, the first other
    // visible window becomes active.
    void hideWindow(QWidget *window);

    [[nodiscard]] QWidget *activeWindow() const { return m_active; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowActivation();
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
    FocusInputTime m_focusInputTime;
    // Controls that an activation judged from the toolkit's notices has
    // enabled, until the next press.
    QList<QPointer<QWidget>> m_enabledOnFocus;
};

} // namespace platform
