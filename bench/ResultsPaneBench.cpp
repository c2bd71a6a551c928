// Appends 100,000 lines of 80 characters to a results pane in chunks of 4096
// bytes, as a service tab does while it receives, and compares the time per
// chunk at the start with the time per chunk at the end. Appending must not get
// slower as the pane fills: the last 10,000 lines may cost at most twice the first.
#include "app/AppContext.h"
#include "app/ResultsPane.h"
#include "app/SettingsStore.h"
#include "ui/ResultsPaneWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kLines = 100000;
constexpr int kLineLength = 80; // including the CR LF
constexpr int kChunkSize = 4096;
constexpr int kMeasuredLines = 10000;

struct Span {
    qint64 nanoseconds = 0;
    int chunks = 0;
    double microsecondsPerChunk() const { return chunks ? nanoseconds / 1000.0 / chunks : 0; }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");

    ResultsPaneWidget widget;
    widget.resize(640, 480);
    widget.show();
    ResultsPane pane(app);
    pane.attachView(&widget);

    QString text;
    text.reserve(qsizetype(kLines) * kLineLength);
    for (int i = 0; i < kLines; ++i)
        text += QStringLiteral("%1 ").arg(i, 6, 10, QChar(u'0')) + QString(kLineLength - 9, u'x') + "\r\n";

    const qsizetype firstEnd = qsizetype(kMeasuredLines) * kLineLength;
    const qsizetype lastStart = text.size() - firstEnd;
    Span first, last;
    QElapsedTimer timer;
    for (qsizetype start = 0; start < text.size(); start += kChunkSize) {
        const QString chunk = text.mid(start, kChunkSize);
        timer.start();
        pane.append(chunk);
        // Let the pane repaint between chunks, as it does between socket reads.
        QCoreApplication::processEvents();
        const qint64 elapsed = timer.nsecsElapsed();
        if (start + chunk.size() <= firstEnd)
            first = {first.nanoseconds + elapsed, first.chunks + 1};
        else if (start >= lastStart)
            last = {last.nanoseconds + elapsed, last.chunks + 1};
    }

    const bool steady = last.microsecondsPerChunk() <= 2 * first.microsecondsPerChunk();
    std::printf("first %d lines: %d chunks, %.1f us per chunk\n", kMeasuredLines, first.chunks,
                first.microsecondsPerChunk());
    std::printf("last %d lines: %d chunks, %.1f us per chunk\n", kMeasuredLines, last.chunks,
                last.microsecondsPerChunk());
    std::printf("last <= 2 x first: %s\n", steady ? "yes" : "NO");
    return steady && pane.text() == text ? 0 : 1;
}
