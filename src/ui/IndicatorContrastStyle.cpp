#include "ui/IndicatorContrastStyle.h"

#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace {

// Above the 4.5:1 asked for: the outlines are drawn antialiased, a little paler than their colour.
constexpr double kTargetContrast = 4.5 * 1.15;
constexpr int kSteps = 40;

// Relative luminance of an sRGB colour.
double luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mix(const QColor& from, const QColor& to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

} // namespace

QColor IndicatorContrastStyle::outlineSource(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    // Towards black or white, whichever stands out more: the window text may be too
    // close to the window for a shade darker still.
    const QColor ink = contrast(window, Qt::black) > contrast(window, Qt::white) ? Qt::black : Qt::white;
    for (int step = 0; step <= kSteps; ++step) {
        const QColor source = mix(window, ink, double(step) / kSteps);
        // The shades Fusion takes for the check box and the radio button outline.
        if (contrast(source.darker(140).lighter(110), window) >= kTargetContrast &&
            contrast(source.darker(150), window) >= kTargetContrast)
            return source;
    }
    return ink;
}

void IndicatorContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                           QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (button && (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton)) {
        QStyleOptionButton outlined(*button);
        outlined.palette.setColor(QPalette::Window, outlineSource(button->palette));
        QProxyStyle::drawPrimitive(element, &outlined, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
