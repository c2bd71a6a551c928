// The graph view of the Ping tab, drawn offscreen: what it draws from the
// model, and how often it repaints.

#include "ui/icmp/PingGraphWidget.h"
#include "fixtures/EventLoopWait.h"
#include "icmp/PingGraphModel.h"

#include <QImage>
#include <QPaintEvent>
#include <gtest/gtest.h>

namespace {

const QDateTime kStart(QDate(2023, 3, 5), QTime(14, 0, 0));

// Sets every 30 s; `lost` of each set's five requests got no answer.
PingGraphModel sampleModel(int sets, int lost)
{
    PingGraphModel model;
    for (int s = 0; s < sets; ++s) {
        PingSetResult set;
        set.time = kStart.addSecs(30 * s);
        set.sent = 5;
        set.received = std::uint32_t(5 - lost);
        set.lossPercent = std::uint32_t(lost * 20);
        for (int r = 0; r < 5; ++r)
            set.echoes.push_back(
                {set.time.addMSecs(200 * r - 1000),
                 r < lost ? std::nullopt : std::optional<std::uint32_t>(10 + (s * 7 + r) % 30)});
        model.add(set);
    }
    return model;
}

// How many pixels below the legend have `colour`.
int pixelsOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 40; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += line[x] == colour;
    }
    return count;
}

QImage render(const PingGraphModel& model, int threshold)
{
    PingGraphWidget widget(model, [threshold] { return threshold; });
    widget.resize(640, 320);
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

TEST(PingGraphWidgetTest, DrawsRoundTripsMarksLossBarsAndTheThreshold)
{
    struct Case {
        const char* name;
        int sets;
        int lost;
        bool replies, marks, bars;
    };
    const Case cases[] = {
        {"no sets yet", 0, 0, false, false, false}, {"all answered", 12, 0, true, false, false},
        {"some lost", 12, 2, true, true, true},     {"none answered", 12, 5, false, true, true},
        {"a single set", 1, 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(sampleModel(c.sets, c.lost), 30);
        EXPECT_EQ(pixelsOf(image, PingGraphWidget::kRoundTripColor) > 0, c.replies);
        EXPECT_EQ(pixelsOf(image, PingGraphWidget::kNoAnswerColor) > 0, c.marks);
        EXPECT_EQ(pixelsOf(image, PingGraphWidget::kLossColor) > 0, c.bars);
        EXPECT_EQ(pixelsOf(image, PingGraphWidget::kThresholdColor) > 0, c.sets > 0);
    }
    // A higher loss draws taller bars.
    EXPECT_GT(pixelsOf(render(sampleModel(12, 4), 30), PingGraphWidget::kLossColor),
              pixelsOf(render(sampleModel(12, 2), 30), PingGraphWidget::kLossColor));
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST(PingGraphWidgetTest, SetsInQuickSuccessionRepaintAtMostOnceASecond)
{
    const PingGraphModel model = sampleModel(3, 1);
    PingGraphWidget widget(model, [] { return 50; });
    widget.resize(320, 200);
    widget.show();
    ASSERT_TRUE(waitUntil([&] { return widget.isVisible(); }));
    waitUntil([] { return false; }, 100);
    PaintCounter counter;
    widget.installEventFilter(&counter);

    for (int set = 0; set < 5; ++set)
        widget.onSetAdded();
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(counter.paints, 1);
    // The sets that came meanwhile are drawn together once the second is over.
    EXPECT_TRUE(waitUntil([&] { return counter.paints == 2; }, 3000));
    waitUntil([] { return false; }, PingGraphWidget::kRepaintIntervalMs + 300);
    EXPECT_EQ(counter.paints, 2);
}

} // namespace
