#pragma once

class QWidget;

namespace platform {

// Registers metric-compatible substitutes with Cyrillic glyphs for the
// Windows fonts the layouts name. Call once before the first window.
void InstallFontSubstitutes();

// Applies what the .ui files cannot say themselves, from dynamic
// properties on each widget: "pixelSize" (font size in pixels),
// "textColor" and "backgroundColor".
void ApplyLayoutStyles(QWidget *root);

} // namespace platform
