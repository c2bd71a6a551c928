#pragma once

#include <QProxyStyle>

// The desktop's style, with check box and radio button outlines that stand out at
// least 4.5:1 from the window behind them. The Fusion style draws those outlines
// as a darker shade of the window colour, which on a dark or a light grey window
// leaves an unchecked box all but invisible.
class IndicatorContrastStyle : public QProxyStyle {
    Q_OBJECT
public:
    IndicatorContrastStyle() = default;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // The window colour the indicators are drawn from on `palette`: the first step from
    // the window towards black or white whose outline shades meet the contrast.
    static QColor outlineSource(const QPalette& palette);
};
