// lib
#include "uistyle.h"
#include "controlcolours.h"

// Qt
#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>

// Std
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace look {

namespace {

struct FontCandidates
{
    const char *layoutFamily;
    int stretch;
    std::array<const char *, 2> installed; // the first one installed is taken
};

// Families with Cyrillic glyphs whose widths keep the captions inside the
// controls the layouts size for the Windows fonts. Naming an installed
// family spares Qt a fontconfig fallback search for every font it loads.
constexpr FontCandidates FontChoices[] = {
    // A narrow bitmap font: 86 % is the widest Liberation Sans that keeps
    // every caption inside its control at scale 1, 1.5 and 2
    // (tst_captionfit).
    {"MS Sans Serif", 86, {"Liberation Sans", "DejaVu Sans"}},
    // Metric-compatible with Arial; at full width the ink of "ver 1.00"
    // overhangs its label, sized to the advance, by a pixel at scale 1.5.
    {"Arial", 98, {"Liberation Sans", "DejaVu Sans"}},
    // Vera's widths, and so DejaVu's, follow Verdana's.
    {"Verdana", 100, {"DejaVu Sans", "Liberation Sans"}},
    // No free font shares Trebuchet's widths; this one is as close and is
    // loaded for the other labels already.
    {"Trebuchet MS", 100, {"Liberation Sans", "DejaVu Sans"}},
};

// Asked family by family of the database Qt fills at its first font anyway:
// no list of every family of a desktop's thousands of faces is made.
bool isInstalled(const char *family)
{
    return !QFontDatabase::styles(QString::fromLatin1(family)).isEmpty();
}

const std::array<InstalledFont, std::size(FontChoices)> &chosenFonts()
{
    static const auto chosen = [] {
        // The layouts' fonts share their candidates: each is asked once.
        std::vector<std::pair<std::string_view, bool>> asked;
        const auto installed = [&asked](const char *family) {
            const auto known = std::find_if(asked.begin(), asked.end(),
                                            [family](const auto &entry) { return entry.first == family; });
            return known != asked.end() ? known->second : asked.emplace_back(family, isInstalled(family)).second;
        };
        std::array<InstalledFont, std::size(FontChoices)> fonts;
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const FontCandidates &choice = FontChoices[i];
            // Left to fontconfig's own search when none is installed.
            fonts[i] = {QString::fromLatin1(choice.layoutFamily), choice.stretch};
            const auto found = std::find_if(choice.installed.begin(), choice.installed.end(), installed);
            if (found != choice.installed.end())
                fonts[i].family = QString::fromLatin1(*found);
        }
        return fonts;
    }();
    return chosen;
}

// The background a control draws its text on, where the desktop's theme
// gives it: buttons draw on the button colour, edits on the base colour,
// everything else on the window's (or its own fixed background).
QPalette::ColorRole backgroundRoleOfText(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget) && !qobject_cast<const QCheckBox *>(widget)
        && !qobject_cast<const QRadioButton *>(widget))
        return QPalette::Button;
    if (qobject_cast<const QLineEdit *>(widget))
        return QPalette::Base;
    return QPalette::Window;
}

const InstalledFont *chosenFor(const QString &layoutFamily)
{
    for (std::size_t i = 0; i < std::size(FontChoices); ++i) {
        if (layoutFamily == QLatin1String(FontChoices[i].layoutFamily))
            return &chosenFonts()[i];
    }
    return nullptr;
}

void applyStyle(QWidget *widget)
{
    QFont font = widget->font();
    if (const QVariant size = widget->property("pixelSize"); size.isValid())
        font.setPixelSize(size.toInt());
    if (const InstalledFont *installed = chosenFor(font.family())) {
        font.setFamilies({installed->family});
        font.setStretch(installed->stretch);
    }
    // Once: every change of a font goes through the control's children.
    if (font != widget->font())
        widget->setFont(font);

    const QVariant text = widget->property("textColor");
    const QVariant background = widget->property("backgroundColor");
    if (!text.isValid() && !background.isValid())
        return;
    QPalette palette = widget->palette();
    if (background.isValid()) {
        palette.setColor(QPalette::Window,
                         fixedBackgroundOn(background.value<QColor>(), palette.color(QPalette::Window)));
        widget->setAutoFillBackground(true);
    }
    if (text.isValid()) {
        // The colours were chosen for the light grey of the windows they
        // were drawn on. They are kept wherever they stay readable, as on
        // any light theme; on a dark theme's background the same hue is
        // lightened instead, so that the text keeps the desktop's choice of
        // a dark look readable rather than forcing a light one on it.
        const QColor color = text.value<QColor>();
        const QPalette::ColorRole under = background.isValid() ? QPalette::Window : backgroundRoleOfText(widget);
        // Where a style paints a button's face, its caption is read on that.
        const auto *button = qobject_cast<const QPushButton *>(widget);
        const QColor face = button ? drawnFaceOf(button) : QColor();
        // Labels paint with WindowText, buttons with ButtonText, edits with
        // Text. A disabled control keeps the style's grey, as it always did.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor readable = readableOn(color, face.isValid() ? face : palette.color(group, under));
            palette.setColor(group, QPalette::WindowText, readable);
            palette.setColor(group, QPalette::ButtonText, readable);
            palette.setColor(group, QPalette::Text, readable);
        }
    }
    widget->setPalette(palette);
}

// A field label's box follows its text, as the layouts' labels do: the boxes
// laid out hold the layout's own texts, a translation's may need more. The
// ink of the last glyph may reach beyond the text's advance.
void fitLabelToText(QLabel *label)
{
    const QFontMetricsF metrics(label->font());
    const double right
        = std::max(metrics.horizontalAdvance(label->text()), metrics.boundingRect(label->text()).right());
    const int needed = static_cast<int>(std::ceil(right));
    if (needed > label->width())
        label->resize(needed, label->height());
}

} // namespace

InstalledFont installedFontFor(const QString &layoutFamily)
{
    if (const InstalledFont *installed = chosenFor(layoutFamily))
        return *installed;
    return {layoutFamily, 100};
}

void applyLayoutStyles(QWidget *root)
{
    // Parents first, so a child's own size or colour is set after what it
    // inherits, and a child that names no family of its own inherits its
    // parent's installed one.
    const QList<QWidget *> widgets = QList<QWidget *>{root} + root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        applyStyle(widget);
        if (qobject_cast<QRadioButton *>(widget) || qobject_cast<QCheckBox *>(widget))
            outlineIndicator(widget);
    }

    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->buddy())
            fitLabelToText(label);
    }
}

} // namespace look
