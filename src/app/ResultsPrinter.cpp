/*
 * Lays a results text out on a paged device: a time header, then the text, wrapped and spread over
 * pages. print() sets a pixel-sized font before it builds the PageWriter, which takes its metrics
 * from the painter's font at that moment. Each line then has its tabs expanded, is cut into pieces
 * that fit, and is drawn at a line counter kept by the writer.
 */
#include "app/ResultsPrinter.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>
#include <cmath>

namespace {

// Splits `line` into pieces no wider than `width` (at least one character each).
QStringList wrapToWidth(const QString& line, const QFontMetrics& metrics, int width)
{
    QStringList pieces;
    qsizetype start = 0;
    int pieceWidth = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const int advance = metrics.horizontalAdvance(line[i]);
        // The i > start test gives a piece its first character even when the width is zero or
        // less, so the loop always moves on.
        if (i > start && pieceWidth + advance > width) {
            pieces.append(line.mid(start, i - start));
            start = i;
            pieceWidth = 0;
        }
        pieceWidth += advance;
    }
    pieces.append(line.mid(start));
    return pieces;
}

// Walks the page's lines: draws, counts and breaks pages as the text goes.
class PageWriter {
public:
    PageWriter(QPagedPaintDevice& device, QPainter& painter)
        : device_(device), painter_(painter), metrics_(painter.fontMetrics())
    {
        lineHeight_ = metrics_.height() + qMax(0, metrics_.leading());
        const int average = metrics_.averageCharWidth();
        x_ = 2 * (average + (metrics_.maxWidth() - average) / 8);
        // Counting with an eighth more than the line height leaves room at the bottom: a height of
        // 800 with lines of 16 gives 800 / 18 = 44 lines, the last baseline at 704.
        linesPerPage_ = device.height() / qMax(1, lineHeight_ + lineHeight_ / 8);
    }

    void drawHeader(const QString& text)
    {
        painter_.drawText(x_, ResultsPrinter::kHeaderLine * lineHeight_, text);
    }

    void writeLine(const QString& line)
    {
        // Blank lines only move the counter, so those at the end of the text start no page.
        if (line.isEmpty()) {
            ++line_;
            return;
        }
        const int width = device_.width() - 2 * x_;
        for (const QString& piece : wrapToWidth(ResultsPrinter::expandTabs(line), metrics_, width)) {
            // Empty lines may have pushed the counter past the page; never draw below it.
            if (newPagePending_ || line_ > linesPerPage_)
                startNewPage();
            painter_.drawText(x_, line_ * lineHeight_, piece);
            if (++line_ > linesPerPage_) {
                // The page is ended only when more text follows, so no blank last page.
                line_ = ResultsPrinter::kContinuedTextLine;
                newPagePending_ = true;
            }
        }
    }

private:
    void startNewPage()
    {
        device_.newPage();
        newPagePending_ = false;
        // Blank lines met after a full page have already moved the counter on and keep their room
        // on the new page; only a counter past the page goes back.
        if (line_ > linesPerPage_)
            line_ = ResultsPrinter::kContinuedTextLine;
    }

    QPagedPaintDevice& device_;
    QPainter& painter_;
    QFontMetrics metrics_;
    int lineHeight_ = 0;
    int x_ = 0;
    int linesPerPage_ = 0;
    int line_ = ResultsPrinter::kFirstTextLine;
    bool newPagePending_ = false;
};

} // namespace

ResultsPrinter::ResultsPrinter(QFont font, QDateTime printTime)
    : font_(std::move(font)), printTime_(std::move(printTime))
{
}

bool ResultsPrinter::print(QPagedPaintDevice& device, const QString& text) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    QFont font = font_;
    // A font set in pixels has no point size and counts as 9 points, which at 1200 dpi become 150
    // pixels.
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    font.setPixelSize(qMax(1, static_cast<int>(std::lround(points * device.logicalDpiY() / 72.0))));
    painter.setFont(font);

    PageWriter writer(device, painter);
    writer.drawHeader(headerText(printTime_));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString& line : lines)
        writer.writeLine(line);
    return painter.end();
}

QString ResultsPrinter::expandTabs(const QString& line)
{
    QString expanded;
    expanded.reserve(line.size());
    for (const QChar c : line) {
        // Stops count characters from the start of the line: after "ab" a tab adds 6 spaces, at a
        // stop a full 8.
        if (c == u'\t')
            expanded += QString(kTabStop - expanded.size() % kTabStop, u' ');
        else
            expanded += c;
    }
    return expanded;
}

QString ResultsPrinter::headerText(const QDateTime& time)
{
    return QLocale::c().toString(time, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
}
