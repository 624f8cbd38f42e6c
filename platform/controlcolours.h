// The colours controls really draw on, where the desktop's theme and the
// style decide them, and the indicators of radio buttons and check boxes
// drawn so that they stand out from the window.
#pragma once

// Qt
#include <QColor>

class QPushButton;
class QWidget;

namespace platform {

// The colour the style paints a push button's face in, under its caption:
// on many styles lighter than the theme's button colour.
[[nodiscard]] QColor drawnFaceOf(const QPushButton *button);

// A fixed background the layouts chose for a light window, on the theme's
// window colour: kept on a light window; on a dark one the same hue at the
// mirrored lightness, a tint of the window rather than a glaring patch.
[[nodiscard]] QColor fixedBackgroundOn(const QColor &fixed, const QColor &window);

// What non-text parts need against what is next to them (WCAG 2.1, 1.4.11).
inline constexpr double MinimumIndicatorContrast = 3.0;

// Outlines the control's radio-button or check-box indicator in a colour
// that stands out from the window by at least that much; most styles draw
// it in a shade of the window's own colour.
void outlineIndicator(QWidget *control);

} // namespace platform
