#include "controlcolours.h"

// Qt
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

// Std
#include <algorithm>
#include <cmath>

namespace look {

namespace {

double linearChannel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &color)
{
    return 0.2126 * linearChannel(color.redF()) + 0.7152 * linearChannel(color.greenF())
        + 0.0722 * linearChannel(color.blueF());
}

// The colour between the window's and its text's, as near the window's as
// it may be, that stands out from the window by the indicators' contrast
// and a margin: a thin anti-aliased curve rarely reaches its full colour.
QColor indicatorOutline(const QColor &window, const QColor &text)
{
    constexpr double Wanted = MinimumIndicatorContrast + 1.0;
    const auto mixed = [&](double share) {
        return QColor::fromRgbF(float(window.redF() + (text.redF() - window.redF()) * share),
                                float(window.greenF() + (text.greenF() - window.greenF()) * share),
                                float(window.blueF() + (text.blueF() - window.blueF()) * share));
    };
    double low = 0.0;
    double high = 1.0;
    if (contrastRatio(mixed(high), window) < Wanted)
        return text;
    for (int step = 0; step < 12; ++step) {
        const double middle = (low + high) / 2;
        (contrastRatio(mixed(middle), window) >= Wanted ? high : low) = middle;
    }
    return QColor(mixed(high).rgb());
}

// The style of the controls it is set on, with the indicators outlined, and
// a click counted anywhere on the control as the layout sizes it: Qt counts
// only the indicator and the caption, and tells a screen reader that size.
class OutlinedIndicators : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    [[nodiscard]] QRect subElementRect(SubElement element, const QStyleOption *option,
                                       const QWidget *widget) const override
    {
        const QRect rect = QProxyStyle::subElementRect(element, option, widget);
        if (element == SE_RadioButtonClickRect || element == SE_CheckBoxClickRect)
            return rect.united(option->rect);
        return rect;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox)
            return;
        const QColor outline
            = indicatorOutline(option->palette.color(QPalette::Window), option->palette.color(QPalette::WindowText));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(outline, 1.0));
        painter->setBrush(Qt::NoBrush);
        const QRectF edge = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (element == PE_IndicatorRadioButton)
            painter->drawEllipse(edge);
        else
            painter->drawRect(edge);
        painter->restore();
    }
};

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor readableOn(const QColor &text, const QColor &background)
{
    if (contrastRatio(text, background) >= MinimumContrast)
        return text;
    const bool lighten = contrastRatio(Qt::white, background) > contrastRatio(Qt::black, background);
    // As painted: eight bits a channel.
    const auto withLightness = [&text](double lightness) {
        return QColor(QColor::fromHslF(text.hslHueF(), text.hslSaturationF(), static_cast<float>(lightness)).rgb());
    };
    // Lightness moves luminance one way only: bisect for the least change.
    double readable = lighten ? 1.0 : 0.0;
    double unreadable = text.lightnessF();
    for (int step = 0; step < 16; ++step) {
        const double middle = (readable + unreadable) / 2;
        (contrastRatio(withLightness(middle), background) >= AdjustedContrast ? readable : unreadable) = middle;
    }
    return withLightness(readable);
}

QColor drawnFaceOf(const QPushButton *button)
{
    // The face of an enabled, raised button on the window's background,
    // drawn by the button's style at its size in the screen's pixels: a
    // gradient's middle moves with the scale.
    QStyleOptionButton option;
    option.initFrom(button);
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    option.palette.setCurrentColorGroup(QPalette::Active);
    const qreal ratio = button->devicePixelRatioF();
    QImage face((QSizeF(button->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(ratio);
    face.fill(option.palette.color(QPalette::Window));
    QPainter painter(&face);
    button->style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, button);
    painter.end();
    return face.pixelColor(face.width() / 2, face.height() / 2);
}

QColor fixedBackgroundOn(const QColor &fixed, const QColor &window)
{
    const bool darkWindow = contrastRatio(Qt::white, window) > contrastRatio(Qt::black, window);
    if (!darkWindow)
        return fixed;
    return QColor(QColor::fromHslF(fixed.hslHueF(), fixed.hslSaturationF(), 1.0f - fixed.lightnessF()).rgb());
}

void outlineIndicator(QWidget *control)
{
    // One for the program, on the style the application has.
    static QStyle *const style = [] {
        auto *outlined = new OutlinedIndicators(QStyleFactory::create(QApplication::style()->name()));
        outlined->setParent(qApp);
        return outlined;
    }();
    control->setStyle(style);
}

} // namespace look
