// Draws the Ping tab in its graph view, with two hours of made-up AutoPing
// sets and a spell of congestion, into the PNG file named on the command
// line. The sets are the same on every run, so the picture changes only when
// the drawing does.

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "icmp/CPing.h"
#include "icmp/PingStatistics.h"
#include "ui/TabFactory.h"
#include "ui/icmp/PingTabWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A small linear congruential generator: the same numbers everywhere.
class Numbers {
public:
    // 0 to `below` - 1.
    std::uint32_t next(std::uint32_t below)
    {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 16) % below;
    }

private:
    std::uint32_t state_ = 2027;
};

void addSampleSets(PingGraphModel& graph, const QString& host, std::uint32_t address)
{
    Numbers numbers;
    const QDateTime start(QDate(2027, 1, 1), QTime(9, 0, 0));
    for (int s = 0; s < 240; ++s) {
        const QDateTime end = start.addSecs(30 * s);
        const bool congested = s >= 120 && s < 150;
        PingStatistics statistics;
        std::vector<PingSetResult::Echo> echoes;
        for (int r = 0; r < 5; ++r) {
            ++statistics.sent;
            const QDateTime sent = end.addMSecs(-1000 + 200 * r);
            const bool lost = numbers.next(100) < (congested ? 45u : 2u);
            if (lost) {
                echoes.push_back({sent, std::nullopt});
                continue;
            }
            const std::uint32_t ms = congested ? 90 + numbers.next(80) : 18 + numbers.next(14);
            ++statistics.received;
            statistics.addRoundTrip(ms, std::int64_t{ms} * 1000);
            echoes.push_back({sent, ms});
        }
        PingSetResult set = PingSetResult::of(statistics, host, address, end);
        set.echoes = std::move(echoes);
        graph.add(set);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ping_graph_picture FILE.png\n");
        return 2;
    }
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    const QString host = QStringLiteral("gateway.example.net");
    settings.writeInt(QStringLiteral("PingSetup"), QStringLiteral("ViewType"), 2);
    settings.writeText(QStringLiteral("PingSetup"), QStringLiteral("lastQuery"), host);
    AppContext app(settings, dir.path() + QLatin1Char('/'));
    TabFactory factory(app);
    TabFactory::Tab tab = factory.create(TabCatalog::Ping);
    auto& page = static_cast<CPing&>(*tab.page);
    page.onCreate();
    // As while AutoPing runs; no event loop runs here, so no set starts.
    if (auto* autoPing = qobject_cast<QAbstractButton*>(tab.widget->control(CPing::kAutoPingId)))
        autoPing->click();
    addSampleSets(page.graph(), host, 0xC0000201);

    tab.widget->resize(820, 520);
    tab.widget->show();
    QImage image(tab.widget->size(), QImage::Format_RGB32);
    tab.widget->render(&image);
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "ping_graph_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
