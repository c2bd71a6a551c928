#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// Prints a results text: a header line with the print time at line 4, the text
// from line 6 on, later pages from line 4, a new page after the page's M lines.
// Lines are drawn with their baseline at line × line height, tabs expanded to
// stops every 8 characters; a line wider than the page is wrapped, never cut.
class ResultsPrinter {
public:
    static constexpr const char* kDocumentName = "LNT Print";
    static constexpr int kTabStop = 8;
    static constexpr int kHeaderLine = 4;
    static constexpr int kFirstTextLine = 6;
    static constexpr int kContinuedTextLine = 4;

    // `font` gives the face and point size; its height is scaled to the device.
    ResultsPrinter(QFont font, QDateTime printTime);

    // Returns false when nothing could be drawn on the device.
    bool print(QPagedPaintDevice& device, const QString& text) const;

    static QString expandTabs(const QString& line);
    // "%a, %d %b %Y %H:%M:%S" in the C locale.
    static QString headerText(const QDateTime& time);

private:
    QFont font_;
    QDateTime printTime_;
};
