#pragma once

// Qt
#include <QString>

namespace platform {

// The program's title: captions of its windows and of its own boxes.
inline constexpr const char *AppTitle = "Velmora";

// An error's message as its box shows it: a full stop is added when the
// last character's code is above that of the full stop.
[[nodiscard]] QString ErrorBoxText(const QString &message);

// The modal error box: caption "Velmora", the critical icon, one OK.
void ShowErrorBox(const QString &message);

// A plain modal message: no icon, caption "Velmora", one OK, centred on
// the screen. Lines may be separated by a carriage return alone.
void ShowMessage(const QString &text);

enum class Answer { Yes, No, None };

// The modal warning with "Yes" (default) and "No" (also Escape), caption
// "Warning". Closing it with the title bar's close button gives None.
[[nodiscard]] Answer AskWarning(const QString &text);

} // namespace platform
