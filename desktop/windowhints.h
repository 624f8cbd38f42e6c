#pragma once

class QWidget;

namespace desktop {

// Asks the window manager, through the Motif hints, for a title bar and a
// border without buttons and for no function but moving. Qt states only
// the functions for a window with a title and no buttons, and a window
// manager that goes by the decorations draws minimise, maximise and close
// anyway. Some (openbox) still draw their buttons; the window comes back
// when shown again (WindowActivation::showWindow). X11 only; for the native
// window the window has or gets later.
void requestTitleBarOnly(QWidget *window);

} // namespace desktop
