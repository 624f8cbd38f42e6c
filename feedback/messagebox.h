#pragma once

// Qt
#include <QString>

class QWidget;

// The program's boxes. Each belongs to the window its caller names, so that
// closing it hands the focus straight back there and nothing else is
// activated; none belongs to no window.
namespace feedback {

// An error's message as its box shows it: a full stop is added when the
// last character's code is above that of the full stop.
[[nodiscard]] QString errorBoxText(const QString &message);

// The modal error box: caption "Velmora", the critical icon, one OK.
void showErrorBox(const QString &message, QWidget *owner = nullptr);

// A plain modal message: no icon, caption "Velmora", one OK, centred on
// the screen. Lines may be separated by a carriage return alone.
void showMessage(const QString &text, QWidget *owner);

enum class Answer { Yes, No, None };

// The modal warning with "Yes" (default) and "No" (also Escape), caption
// "Warning". Closing it with the title bar's close button gives None.
[[nodiscard]] Answer askWarning(const QString &text, QWidget *owner);

} // namespace feedback
