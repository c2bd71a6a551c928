// Draws the Ping tab's graph with a full day of the densest AutoPing there
// is, a set of five requests every second (86,400 sets, 432,000 requests),
// and prints the time per drawing. The graph is drawn at most once a second,
// so a drawing must stay well under that: it fails above 100 ms.
#include "icmp/PingGraphModel.h"
#include "ui/icmp/PingGraphWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    constexpr int kSets = 24 * 60 * 60;
    constexpr int kDrawings = 5;
    constexpr qint64 kLimitMs = 100;

    PingGraphModel model;
    const QDateTime start(QDate(2027, 1, 1), QTime(0, 0));
    for (int s = 0; s < kSets; ++s) {
        PingSetResult set;
        set.time = start.addSecs(s);
        set.sent = 5;
        set.received = s % 7 == 0 ? 4 : 5;
        set.lossPercent = s % 7 == 0 ? 20 : 0;
        for (int r = 0; r < 5; ++r)
            set.echoes.push_back(
                {set.time.addMSecs(-200 * (5 - r)),
                 s % 7 == 0 && r == 0 ? std::nullopt : std::optional<std::uint32_t>(10 + (s + r) % 40)});
        model.add(set);
    }

    PingGraphWidget widget(model, [] { return 50; });
    widget.resize(1024, 480);
    QImage image(widget.size(), QImage::Format_RGB32);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kDrawings; ++i)
        widget.render(&image);
    const qint64 perDrawing = timer.elapsed() / kDrawings;
    std::printf("graph of %d sets (%zu points): %lld ms per drawing (limit %lld)\n", kSets,
                model.points().size(), static_cast<long long>(perDrawing), static_cast<long long>(kLimitMs));
    return perDrawing <= kLimitMs ? 0 : 1;
}
