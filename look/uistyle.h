#pragma once

// Qt
#include <QString>

class QWidget;

namespace look {

// The family, and the width in percent, that a font the layouts name (MS
// Sans Serif, Arial, Verdana, Trebuchet MS) is drawn with. Chosen once, at
// the first window, among installed fonts with Cyrillic glyphs; a family
// the layouts do not name comes back as it is, at full width.
struct InstalledFont
{
    QString family;
    int stretch = 100;
};
[[nodiscard]] InstalledFont installedFontFor(const QString &layoutFamily);

// Applies what the .ui files cannot say themselves, from dynamic
// properties on each widget: "pixelSize" (font size in pixels),
// "textColor" and "backgroundColor". Fonts are drawn with their installed
// families (installedFontFor); a fixed text colour that would fall below
// MinimumContrast on the background the desktop's theme gives is made
// readable (readableOn); a field label's box widens where its text needs
// more room than laid out.
void applyLayoutStyles(QWidget *root);

} // namespace look
