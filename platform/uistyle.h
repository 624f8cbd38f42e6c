#pragma once

// Qt
#include <QList>

class QRadioButton;
class QWidget;

namespace platform {

// Registers metric-compatible substitutes with Cyrillic glyphs for the
// fonts the layouts name (MS Sans Serif, Arial, Verdana, Trebuchet MS),
// which a Linux system seldom has. Call once before the first window.
void InstallFontSubstitutes();

// Applies what the .ui files cannot say themselves, from dynamic
// properties on each widget: "pixelSize" (font size in pixels),
// "textColor" and "backgroundColor".
void ApplyLayoutStyles(QWidget *root);

// Lets each of the buttons take part in the Tab order only while it is
// checked, on every toggle from then on. Qt's own rule differs: an
// exclusive group's tab stop is whichever button last had the focus.
void FollowCheckForTabStop(const QList<QRadioButton *> &buttons);

// Lets Return and keypad Enter press whichever push button has the focus,
// as Space does; Qt does that only inside dialogs. No button becomes the
// window's default, so Enter in an edit or on a check box does nothing.
void PressFocusedButtonOnEnter(QWidget *root);

} // namespace platform
