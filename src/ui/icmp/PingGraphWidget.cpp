/*
 * Paints the ping history of a PingGraphModel: replies as points, unanswered pings as crosses,
 * loss as bars and the threshold as a dashed line. onSetAdded() asks for a repaint through a timer
 * that limits how often new sets cause one. paintEvent() reads the model and the threshold afresh,
 * then draws from back to front: axes and legend, bars, threshold line, crosses, points. Times map
 * to pixel columns through one function, so ticks, bars and points line up.
 */
#include "ui/icmp/PingGraphWidget.h"

#include "icmp/PingGraphModel.h"

#include <QPainter>

namespace {
constexpr int kDivisions = 4;
// A span shorter than this, such as a single set, is drawn this wide.
constexpr qint64 kShortestSpanMs = 60 * 1000;
constexpr int kMarkRadius = 3;

QString scaleLabel(double value)
{
    // Four significant digits keep the labels short: a scale of 10 gives 2.5 and 7.5, while 20000
    // turns into 2e+04.
    return QString::number(value, 'g', 4);
}
} // namespace

PingGraphWidget::PingGraphWidget(const PingGraphModel& model, std::function<int()> thresholdPercent,
                                 QWidget* parent)
    : QWidget(parent), model_(model), thresholdPercent_(std::move(thresholdPercent))
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    throttle_.setSingleShot(true);
    throttle_.setInterval(kRepaintIntervalMs);
    // With nothing pending the timer stays stopped, so the next set is painted at once.
    connect(&throttle_, &QTimer::timeout, this, [this] {
        if (pending_)
            repaintNow();
    });
}

// The first set after a quiet interval repaints immediately. Sets that arrive while the timer runs
// just raise pending_, and one repaint at the timeout covers them together.
void PingGraphWidget::onSetAdded()
{
    if (throttle_.isActive()) {
        pending_ = true;
        return;
    }
    repaintNow();
}

void PingGraphWidget::repaintNow()
{
    pending_ = false;
    update();
    throttle_.start();
}

void PingGraphWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int left = metrics.horizontalAdvance(QStringLiteral("00000")) + line + 12;
    const int right = metrics.horizontalAdvance(QStringLiteral("100")) + line + 12;
    // The margins hold the texts around the plot: line + 12 pixels above for the legend and 2 *
    // line + 8 below for the tick labels and the date. With a line of 16 that is 28 and 40.
    const QRect plot(left, line + 12, width() - left - right, height() - 3 * line - 20);
    // This also keeps the widths and heights below positive, as they become divisors and vector
    // sizes.
    if (plot.width() < 20 || plot.height() < 20)
        return;

    const std::deque<PingGraphModel::Point>& points = model_.points();
    const std::deque<PingGraphModel::Bar>& bars = model_.bars();
    // The round trip at the top grid line. The axis labels and the rows of the points both use it
    // and must stay on the same scale.
    const std::uint32_t scale = PingGraphModel::roundTripScale(points);
    const QColor text = palette().color(QPalette::Text);
    const QColor grid = palette().color(QPalette::Mid);

    // Grid and the two vertical axes: round trip on the left, loss on the right.
    for (int i = 0; i <= kDivisions; ++i) {
        const int y = plot.bottom() - i * plot.height() / kDivisions;
        painter.setPen(grid);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(text);
        const QRect leftLabel(0, y - line / 2, left - 6, line);
        painter.drawText(leftLabel, Qt::AlignRight | Qt::AlignVCenter,
                         scaleLabel(double(scale) * i / kDivisions));
        const QRect rightLabel(plot.right() + 6, y - line / 2, right - 6, line);
        painter.drawText(rightLabel, Qt::AlignLeft | Qt::AlignVCenter, QString::number(100 * i / kDivisions));
    }
    painter.setPen(text);
    painter.drawRect(plot);
    painter.save();
    painter.translate(2, plot.center().y());
    // After the turn the x axis runs up the screen, so the text rectangle is as wide as the plot
    // is high. restore() undoes this for the drawing that follows.
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter,
                     tr("Round trip (ms)"));
    painter.restore();
    painter.save();
    painter.translate(width() - 2, plot.center().y());
    painter.rotate(90);
    painter.drawText(QRect(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter, tr("Loss (%)"));
    painter.restore();

    // Legend above the plot.
    int x = plot.left();
    const auto legend = [&](QRgb colour, const QString& caption) {
        painter.fillRect(x, 6 + line / 4, line / 2, line / 2, QColor::fromRgba(colour));
        // x moves past the swatch and then past the caption, so each entry starts where the last
        // one ended.
        x += line;
        painter.setPen(text);
        painter.drawText(QRect(x, 4, metrics.horizontalAdvance(caption) + 2, line), Qt::AlignVCenter,
                         caption);
        x += metrics.horizontalAdvance(caption) + line;
    };
    // Read once, so the legend and the line show the same value within a paint.
    const int threshold = thresholdPercent_();
    legend(kRoundTripColor, tr("round trip"));
    legend(kNoAnswerColor, tr("no answer"));
    legend(kLossColor, tr("loss per set"));
    legend(kThresholdColor, tr("threshold %1%").arg(threshold));

    const std::optional<PingGraphModel::Span> span = model_.span();
    if (!span) {
        painter.drawText(plot, Qt::AlignCenter, tr("No ping sets yet."));
        return;
    }
    qint64 first = span->first;
    qint64 rangeMs = span->last - span->first;
    // A short span is widened evenly on both sides: a single set starts the axis 30 s before it
    // and stands in the middle. This also keeps the division below from meeting a zero range.
    if (rangeMs < kShortestSpanMs) {
        first -= (kShortestSpanMs - rangeMs) / 2;
        rangeMs = kShortestSpanMs;
    }
    const double pixelsPerMs = plot.width() / double(rangeMs);
    const auto xOf = [&](qint64 time) { return plot.left() + int(double(time - first) * pixelsPerMs); };

    // The time axis.
    const QString format = rangeMs >= 10 * 60 * 1000 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss");
    for (int i = 0; i <= kDivisions; ++i) {
        const qint64 tickTime = first + rangeMs * i / kDivisions;
        const QDateTime tick = QDateTime::fromMSecsSinceEpoch(tickTime);
        const int tx = xOf(tickTime);
        const QString label = tick.toString(format);
        const int labelWidth = metrics.horizontalAdvance(label);
        painter.drawLine(tx, plot.bottom(), tx, plot.bottom() + 4);
        painter.drawText(QRect(tx - labelWidth / 2 - 1, plot.bottom() + 6, labelWidth + 2, line),
                         Qt::AlignCenter, label);
    }
    // A span that crosses local midnight names both days.
    const QDate firstDate = QDateTime::fromMSecsSinceEpoch(first).date();
    const QDate lastDate = QDateTime::fromMSecsSinceEpoch(first + rangeMs).date();
    const QString date = firstDate == lastDate ? firstDate.toString(Qt::ISODate)
                                               : firstDate.toString(Qt::ISODate) + QStringLiteral(" - ") +
                                                     lastDate.toString(Qt::ISODate);
    painter.drawText(QRect(plot.left(), plot.bottom() + line + 10, plot.width(), line), Qt::AlignCenter,
                     tr("Local time, %1").arg(date));

    // The clip lies just inside the frame, whose right and bottom edges drawRect() puts one pixel
    // beyond the rectangle, so wide bars and points cannot paint over it.
    painter.setClipRect(plot.adjusted(1, 1, 0, 0));
    // A day of sets has far more points than the plot has pixels: each bar
    // column, mark column and point pixel is drawn once, in one call each.
    const int barWidth =
        std::clamp(int(0.6 * plot.width() / double(std::max<std::size_t>(bars.size(), 1))), 2, 12);
    // One slot more than the width, because a set at the very end of the span gets offset
    // plot.width().
    std::vector<int> barHeights(std::size_t(plot.width()) + 1, 0);
    for (const PingGraphModel::Bar& bar : bars) {
        int& height = barHeights[std::size_t(std::clamp(xOf(bar.time) - plot.left(), 0, plot.width()))];
        // Sets that share a column show their worst loss. A loss of 25 in a plot 200 pixels high
        // gives a bar of 50.
        height = std::max(height, int(bar.lossPercent) * plot.height() / 100);
    }
    QVector<QRect> barRects;
    for (std::size_t column = 0; column < barHeights.size(); ++column) {
        if (barHeights[column] > 0)
            barRects << QRect(plot.left() + int(column) - barWidth / 2,
                              plot.bottom() - barHeights[column] + 1, barWidth, barHeights[column]);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kLossColor));
    painter.drawRects(barRects);
    painter.setBrush(Qt::NoBrush);

    // Measured like the bars, against the loss axis, so a bar that rises past the line has more
    // loss than the threshold.
    const int thresholdY = plot.bottom() - threshold * plot.height() / 100;
    painter.setPen(QPen(QColor::fromRgba(kThresholdColor), 1, Qt::DashLine));
    painter.drawLine(plot.left(), thresholdY, plot.right(), thresholdY);

    // One flag per pixel, stored row by row: with a width of 600, row 2 and column 5 are entry 2 *
    // 601 + 5 = 1207.
    std::vector<bool> pointSeen(std::size_t(plot.width() + 1) * std::size_t(plot.height() + 1), false);
    std::vector<bool> markSeen(std::size_t(plot.width()) + 1, false);
    QPolygon replies;
    QVector<QLine> marks;
    // The centre lies 4 pixels above the bottom, so the lower tips of a cross end one pixel above
    // it.
    const int markY = plot.bottom() - kMarkRadius - 1;
    for (const PingGraphModel::Point& point : points) {
        const int column = std::clamp(xOf(point.time) - plot.left(), 0, plot.width());
        const int px = plot.left() + column;
        // A point without a round trip is an unanswered ping and has no height, so it gets a cross
        // at the bottom.
        if (point.roundTrip) {
            const int row =
                std::clamp(int(double(*point.roundTrip) * plot.height() / scale), 0, plot.height());
            if (std::vector<bool>::reference seen =
                    pointSeen[std::size_t(row) * std::size_t(plot.width() + 1) + std::size_t(column)];
                !seen) {
                seen = true;
                replies << QPoint(px, plot.bottom() - row);
            }
        } else if (!markSeen[std::size_t(column)]) {
            markSeen[std::size_t(column)] = true;
            marks << QLine(px - kMarkRadius, markY - kMarkRadius, px + kMarkRadius, markY + kMarkRadius)
                  << QLine(px - kMarkRadius, markY + kMarkRadius, px + kMarkRadius, markY - kMarkRadius);
        }
    }
    painter.setPen(QPen(QColor::fromRgba(kNoAnswerColor), 2));
    painter.drawLines(marks);
    // The square cap turns each point into a block 4 pixels wide. Drawn last, the replies stay
    // visible over crosses and bars.
    painter.setPen(QPen(QColor::fromRgba(kRoundTripColor), 4, Qt::SolidLine, Qt::SquareCap));
    painter.drawPoints(replies);
}
