// What a screen reader is told of windows that are not shown yet, and of
// the edits beside field labels.
#pragma once

class QAccessibleEvent;
class QWidget;

namespace desktop {

// Tells the bus libraries of a start without DBUS_SESSION_BUS_ADDRESS where
// the session bus is, or that there is none: left to themselves, they would
// start a bus daemon of their own (dbus-launch), which outlives the program.
// A user session's bus at $XDG_RUNTIME_DIR/bus, where libdbus would look
// first, is named; screen readers reach the program through it. To run
// before the application object exists.
void settleSessionBus();

// From now on a screen reader hears nothing of a window's controls while
// the window is hidden. Qt tells of their changes also then (an edit given
// its first text in a window being built, a box being filled), and a reader
// that looks at a control on such news keeps it for invisible: once the
// window is shown, Qt tells it that the control is showing, never that it
// is visible, and the reader passes over it.
void keepHiddenWindowsFromScreenReaders();

// Whether the event is handed on to screen readers: not while its control's
// window is hidden, unless it tells of the control's going out of sight or
// away.
[[nodiscard]] bool reachesScreenReaders(const QAccessibleEvent &event);

// A screen reader speaks `widget` by its accessible name as it appears, as a
// notification: a label it would only read when the player goes looking.
// Called before anything asks for the widget's accessible interface.
void tellAsNotification(QWidget *widget);

// From now on each field label's hint under `root` also describes its buddy
// edit, whenever the hint changes.
void describeEditsByLabelHints(QWidget *root);

} // namespace desktop
