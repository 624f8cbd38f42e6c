// How the keyboard moves through and presses the layouts' controls where
// Qt's own rules differ from the program's.
#pragma once

// Qt
#include <QList>

class QRadioButton;
class QWidget;

namespace desktop {

// Lets each of the buttons take part in the Tab order only while it is
// checked, on every toggle from then on; while none is checked, the first
// enabled one takes part, so that the keyboard reaches the group at all.
// Qt's own rule differs: an exclusive group's tab stop is whichever button
// last had the focus.
void followCheckForTabStop(const QList<QRadioButton *> &buttons);

// Lets Return and keypad Enter press whichever push button has the focus,
// as Space does; Qt does that only inside dialogs. No button becomes the
// window's default, so Enter in an edit or on a check box does nothing.
void pressFocusedButtonOnEnter(QWidget *root);

} // namespace desktop
