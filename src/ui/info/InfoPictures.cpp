/*
 * Paints the program's small illustrations with QPainter at run time: a light bulb of any size and
 * the tall side pictures of the tutorial. The bulb is drawn on a 32-unit grid and scaled, while
 * the tutorial pictures use fixed pixel coordinates. Each tutorial picture is built in layers:
 * first the sky gradient, then a motif chosen by page number, then the page counter at the foot.
 */
#include "ui/info/InfoPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
// The motifs below use literal coordinates laid out for this size, with x = 60 as the middle.
// Changing the size moves the sky and the counter but not the motifs.
constexpr int kPageWidth = 120;
constexpr int kPageHeight = 240;
// The page counter sits in this band at the foot; drawings end above it.
constexpr int kCounterHeight = 22;

// The lantern that stands for the program: a glowing glass between a cap and a base.
void drawLantern(QPainter& p, QPointF centre, qreal scale)
{
    // The saved state keeps the shift and scale from reaching what is drawn afterwards, such as
    // the page counter.
    p.save();
    p.translate(centre);
    p.scale(scale, scale);
    QRadialGradient glow(QPointF(0, 0), 30);
    glow.setColorAt(0, QColor(255, 236, 150));
    // Zero alpha at the rim lets the glow fade into the background. At scale 2.0 its radius of 30
    // becomes 60, just the full width of the page.
    glow.setColorAt(1, QColor(255, 180, 40, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(0, 0), 30, 30);
    p.setPen(QPen(QColor(60, 50, 40), 2));
    p.setBrush(QColor(255, 220, 110));
    p.drawRoundedRect(QRectF(-12, -16, 24, 32), 6, 6);
    p.setBrush(QColor(60, 50, 40));
    p.drawRect(QRectF(-15, -21, 30, 5));
    p.drawRect(QRectF(-15, 16, 30, 5));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, so this is the upper half of a circle: the handle.
    p.drawArc(QRectF(-8, -32, 16, 16), 0, 180 * 16);
    p.restore();
}

// Two screens joined by a line, for the tools that talk to another host.
void drawHosts(QPainter& p, const QString& between)
{
    p.setPen(QPen(QColor(40, 40, 60), 2));
    for (const qreal y : {40.0, 160.0}) {
        p.setBrush(QColor(200, 225, 255));
        p.drawRect(QRectF(35, y, 50, 34));
        p.setBrush(QColor(40, 40, 60));
        p.drawRect(QRectF(52, y + 36, 16, 5));
    }
    p.setPen(QPen(QColor(40, 40, 60), 2, Qt::DashLine));
    // The line runs from just under the upper screen's foot, which ends at 81, to just above the
    // lower screen at 160.
    p.drawLine(QPointF(60, 82), QPointF(60, 156));
    p.setPen(QColor(20, 20, 20));
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    // The nearly opaque band covers the dashes behind the label, so it must be painted after the
    // line and before the text.
    p.fillRect(QRectF(10, 106, 100, 24), QColor(255, 255, 255, 220));
    p.drawText(QRectF(10, 106, 100, 24), Qt::AlignCenter, between);
}
} // namespace

QPixmap InfoPictures::bulb(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the coordinates run from 0 to 32 whatever the size; at 64 pixels each unit is
    // two pixels wide.
    p.scale(size / 32.0, size / 32.0);
    QRadialGradient glass(QPointF(14, 11), 12);
    glass.setColorAt(0, QColor(255, 255, 210));
    glass.setColorAt(1, QColor(255, 210, 40));
    p.setPen(QPen(QColor(120, 90, 0), 1.2));
    p.setBrush(glass);
    // The outline is mirrored about x = 16: up the left side from the neck at (11, 22) to the top
    // at (16, 1), then down to (21, 22). The socket below starts at the same neck, so the two must
    // move together.
    QPainterPath globe;
    globe.moveTo(11, 22);
    globe.cubicTo(11, 17, 5, 15, 5, 10);
    globe.cubicTo(5, 4, 10, 1, 16, 1);
    globe.cubicTo(22, 1, 27, 4, 27, 10);
    globe.cubicTo(27, 15, 21, 17, 21, 22);
    globe.closeSubpath();
    p.drawPath(globe);
    p.setBrush(QColor(150, 150, 150));
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.drawRect(QRectF(11, 22, 10, 3));
    p.drawRect(QRectF(11.5, 25, 9, 3));
    p.drawRect(QRectF(13, 28, 6, 2.5));
    p.setPen(QPen(QColor(200, 120, 0), 1));
    p.drawPolyline(
        QPolygonF({QPointF(13, 21), QPointF(14, 13), QPointF(16, 15), QPointF(18, 13), QPointF(19, 21)}));
    return pixmap;
}

QPixmap InfoPictures::tutorialPage(int page)
{
    QPixmap pixmap(kPageWidth, kPageHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kPageHeight);
    sky.setColorAt(0, QColor(30, 60, 110));
    sky.setColorAt(1, QColor(120, 170, 220));
    p.fillRect(pixmap.rect(), sky);

    // Page 8 has no case of its own and takes the default drawing, as would a number outside 1 to
    // 9.
    switch (page) {
    case 1:
    case 9:
        drawLantern(p, QPointF(60, 110), page == 1 ? 2.0 : 1.4);
        break;
    case 2:
        drawHosts(p, QStringLiteral("name ↔ 10.0.0.1"));
        break;
    case 3:
        drawHosts(p, QStringLiteral("whois :43"));
        break;
    case 4:
        drawHosts(p, QStringLiteral("finger :79"));
        break;
    case 5: {
        // Hops on the way to the far host.
        p.setPen(QPen(Qt::white, 2));
        const QPointF hops[] = {{30, 25}, {85, 65}, {35, 105}, {80, 145}, {60, 185}};
        // Five hops give four lines. They are drawn first so that the discs cover their ends.
        for (std::size_t i = 0; i + 1 < std::size(hops); ++i)
            p.drawLine(hops[i], hops[i + 1]);
        p.setBrush(QColor(255, 200, 60));
        for (const QPointF& hop : hops)
            p.drawEllipse(hop, 9, 9);
        break;
    }
    case 6: {
        // A clock face.
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(QPointF(60, 110), 40, 40);
        p.drawLine(QPointF(60, 110), QPointF(60, 80));
        p.drawLine(QPointF(60, 110), QPointF(82, 120));
        break;
    }
    case 7: {
        // A row of addresses, some answering.
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Cells are numbered row by row and every third one is green: 0 and 3 in the first
                // row, 6 in the second. The last row ends at y = 210, above the counter band that
                // starts at 218.
                const bool answers = (row * 4 + column) % 3 == 0;
                p.setPen(Qt::NoPen);
                p.setBrush(answers ? QColor(120, 230, 120) : QColor(255, 255, 255, 70));
                p.drawRect(QRectF(14 + column * 24, 24 + row * 24, 18, 18));
            }
        }
        break;
    }
    default: {
        // Two clocks that agree, for time sync and the remaining tools.
        p.setPen(QPen(Qt::white, 2));
        // Both faces get the same hands, at three o'clock. No brush is set, so the sky shows
        // through them.
        for (const qreal y : {70.0, 160.0}) {
            p.drawEllipse(QPointF(60, y), 28, 28);
            p.drawLine(QPointF(60, y), QPointF(60, y - 20));
            p.drawLine(QPointF(60, y), QPointF(75, y));
        }
        break;
    }
    }
    p.setPen(QColor(255, 255, 255, 200));
    // The 9 in the text is a literal and has to follow kTutorialPages if pages are added.
    p.drawText(QRectF(0, kPageHeight - kCounterHeight, kPageWidth, kCounterHeight - 2), Qt::AlignCenter,
               QStringLiteral("%1 / 9").arg(page));
    return pixmap;
}
