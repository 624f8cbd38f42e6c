#include "controlcolours.h"
#include "uistyle.h"

// Qt
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

namespace platform {

namespace {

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

// The style of the controls it is set on, with the indicators outlined.
class OutlinedIndicators : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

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

QColor drawnFaceOf(const QPushButton *button)
{
    QPushButton probe;
    probe.setStyle(button->style());
    probe.setPalette(button->palette());
    probe.resize(button->size());
    const QImage face = probe.grab().toImage();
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

} // namespace platform
