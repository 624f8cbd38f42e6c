// The colours controls really draw on, where the desktop's theme and the
// style decide them, and the indicators of radio buttons and check boxes
// drawn so that they stand out from the window.
#pragma once

// Qt
#include <QColor>

class QPushButton;
class QWidget;

namespace look {

// WCAG 2's contrast between two opaque colours, 1 to 21.
[[nodiscard]] double contrastRatio(const QColor &a, const QColor &b);

// The level for normal text (WCAG AA).
inline constexpr double MinimumContrast = 4.5;
// What a colour that falls short is brought to: the thin strokes of small
// anti-aliased text never reach their full colour on the screen.
inline constexpr double AdjustedContrast = 6.0;

// The text colour itself where it reaches MinimumContrast on the
// background; otherwise the same hue made just light enough (on a dark
// background) or dark enough (on a light one) to reach AdjustedContrast.
[[nodiscard]] QColor readableOn(const QColor &text, const QColor &background);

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
// it in a shade of the window's own colour. A click anywhere on the control
// counts, and a screen reader is told its whole size.
void outlineIndicator(QWidget *control);

} // namespace look
