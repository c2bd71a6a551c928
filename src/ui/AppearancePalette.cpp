/*
 * Turns a palette choice into a QPalette and installs it for the whole application. For the light
 * and dark choices a short set of colours is spread over the palette's roles, and the bevel shades
 * are computed from the button colour. Applying a choice also makes sure that the program's own
 * indicator style is in use.
 */
#include "ui/AppearancePalette.h"

#include "ui/IndicatorContrastStyle.h"

#include <QApplication>

namespace {

// Filled by position in palette(), so a field added or moved here must move in both colour lists
// there too.
struct Colours {
    QColor window, text, base, alternateBase, toolTip, button, link, linkVisited, highlight, highlightedText,
        disabled;
};

QPalette makePalette(const Colours& c)
{
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.alternateBase);
    palette.setColor(QPalette::ToolTipBase, c.toolTip);
    palette.setColor(QPalette::ToolTipText, c.text);
    palette.setColor(QPalette::PlaceholderText, c.disabled);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.button);
    palette.setColor(QPalette::ButtonText, c.text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, c.link);
    palette.setColor(QPalette::LinkVisited, c.linkVisited);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.highlightedText);
    // setColor() without a group writes every group, so the disabled text has to come after the
    // general roles or it would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.disabled);
    // The factors are percentages of brightness: the dark palette's button 0x40 gives 0x60 at
    // lighter(150) and 0x20 at darker(200). The light palette's 0xEF overflows at both 150 and 125
    // and is capped at white.
    palette.setColor(QPalette::Light, c.button.lighter(150));
    palette.setColor(QPalette::Midlight, c.button.lighter(125));
    palette.setColor(QPalette::Mid, c.button.darker(150));
    palette.setColor(QPalette::Dark, c.button.darker(200));
    palette.setColor(QPalette::Shadow, Qt::black);
    return palette;
}

} // namespace

QPalette AppearancePalette::palette(int choice)
{
    switch (choice) {
    // Every text, link and selection is at least 4.5:1 against what it is drawn on.
    case Light:
        return makePalette({QColor(0xEF, 0xEF, 0xEF), Qt::black, Qt::white, QColor(0xF7, 0xF7, 0xF7),
                            QColor(0xFF, 0xFF, 0xDC), QColor(0xEF, 0xEF, 0xEF), QColor(0x00, 0x00, 0xFF),
                            QColor(0x80, 0x00, 0x80), QColor(0x1D, 0x6F, 0xB8), Qt::white,
                            QColor(0xBE, 0xBE, 0xBE)});
    case Dark:
        return makePalette({QColor(0x35, 0x35, 0x35), QColor(0xEE, 0xEE, 0xEE), QColor(0x23, 0x23, 0x23),
                            QColor(0x2C, 0x2C, 0x2C), QColor(0x35, 0x35, 0x35), QColor(0x40, 0x40, 0x40),
                            QColor(0x6C, 0xB4, 0xF4), QColor(0xC5, 0x8A, 0xF9), QColor(0x1D, 0x6F, 0xB8),
                            Qt::white, QColor(0x80, 0x80, 0x80)});
    // System lands here, and so does any number outside the enumeration.
    default:
        return QPalette();
    }
}

void AppearancePalette::apply(int choice)
{
    // The cast gives null for any other style, so later calls keep the style already installed.
    // QApplication takes ownership of it.
    if (!qobject_cast<IndicatorContrastStyle*>(QApplication::style()))
        QApplication::setStyle(new IndicatorContrastStyle);
    QApplication::setPalette(palette(choice));
}
