// Appends 8,000,000 characters to a results pane in chunks of 4096, as a
// service tab does while it receives, once as 100,000 lines of 80 characters
// and once as one endless line, and compares the time per chunk at the start
// with the time per chunk at the end. Appending must not get slower as the pane
// fills: the last tenth may cost at most twice the first.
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
constexpr qsizetype kMeasured = qsizetype(kLines / 10) * kLineLength;

struct Span {
    qint64 nanoseconds = 0;
    int chunks = 0;
    double microsecondsPerChunk() const { return chunks ? nanoseconds / 1000.0 / chunks : 0; }
};

// Appends `text` to a fresh pane; true when the last tenth was at most twice as slow as the first.
bool measure(AppContext& app, const char* name, const QString& text)
{
    ResultsPaneWidget widget;
    widget.resize(640, 480);
    widget.show();
    ResultsPane pane(app);
    pane.attachView(&widget);

    const qsizetype lastStart = text.size() - kMeasured;
    Span first, last;
    QElapsedTimer timer;
    for (qsizetype start = 0; start < text.size(); start += kChunkSize) {
        const QString chunk = text.mid(start, kChunkSize);
        timer.start();
        pane.append(chunk);
        // Let the pane repaint between chunks, as it does between socket reads.
        QCoreApplication::processEvents();
        const qint64 elapsed = timer.nsecsElapsed();
        if (start + chunk.size() <= kMeasured)
            first = {first.nanoseconds + elapsed, first.chunks + 1};
        else if (start >= lastStart)
            last = {last.nanoseconds + elapsed, last.chunks + 1};
    }

    const bool steady = last.microsecondsPerChunk() <= 2 * first.microsecondsPerChunk();
    std::printf("%s, first tenth: %d chunks, %.1f us per chunk\n", name, first.chunks,
                first.microsecondsPerChunk());
    std::printf("%s, last tenth: %d chunks, %.1f us per chunk\n", name, last.chunks,
                last.microsecondsPerChunk());
    std::printf("%s, last <= 2 x first: %s\n", name, steady ? "yes" : "NO");
    return steady && pane.text() == text;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");

    QString lines;
    lines.reserve(qsizetype(kLines) * kLineLength);
    for (int i = 0; i < kLines; ++i)
        lines += QStringLiteral("%1 ").arg(i, 6, 10, QChar(u'0')) + QString(kLineLength - 9, u'x') + "\r\n";
    const QString endlessLine(lines.size(), u'x');

    const bool linesSteady = measure(app, "lines", lines);
    const bool lineSteady = measure(app, "one line", endlessLine);
    return linesSteady && lineSteady ? 0 : 1;
}
