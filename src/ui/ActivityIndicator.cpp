/*
 * A timer moves frame_ round the ring and requests a repaint, and paintEvent draws the dots from
 * frame_ and the timer's state. One turn takes 8 frames of 100 ms, or 0.8 s.
 */
#include "ui/ActivityIndicator.h"

#include <QPainter>
#include <QtMath>

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent)
{
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % kFrameCount;
        update();
    });
}

void ActivityIndicator::setRunning(bool running)
{
    if (running) {
        timer_.start();
        return;
    }
    timer_.stop();
    frame_ = 0;
    update();
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal dot = side / 10.0;
    // Keeps the outer edge of the dots inside the widget: side 24 gives dot 2.4 and radius 9.6,
    // together 12, half the side.
    const qreal radius = side / 2.0 - dot;
    painter.translate(width() / 2.0, height() / 2.0);
    painter.setPen(Qt::NoPen);
    const QColor bright = palette().color(QPalette::Highlight);
    const QColor quiet = palette().color(QPalette::Mid);
    for (int i = 0; i < kFrameCount; ++i) {
        // Dot 0 sits at the top; as y grows downwards, rising i goes clockwise, with dot 2 at the
        // right.
        const qreal angle = 2 * M_PI * i / kFrameCount - M_PI / 2;
        painter.setBrush(isRunning() && i == frame_ ? bright : quiet);
        painter.drawEllipse(QPointF(radius * qCos(angle), radius * qSin(angle)), dot, dot);
    }
}
