#include "cli/ConsoleResultsView.h"

#include "cli/VisibleControls.h"

#include <algorithm>

void ConsoleResultsView::finish()
{
    writeHeld();
    endLine();
}

void ConsoleResultsView::setPaneText(const QString& text)
{
    held_.clear();
    if (!streaming_) {
        held_ = text;
    } else if (extendsWritten(text)) {
        write(QStringView(text).sliced(writtenLength_));
    } else {
        endLine();
        writtenLength_ = 0;
        writtenHash_ = kFingerprintStart;
        writtenEndsLine_ = false;
        write(text);
    }
}

void ConsoleResultsView::appendPaneText(const QString& text)
{
    if (!streaming_) {
        held_ += text;
        return;
    }
    writeHeld();
    write(text);
}

void ConsoleResultsView::setPaneErrorText(const QString& text)
{
    // The error replaces what was held back: it is all the command has to say.
    held_.clear();
    endLine();
    writtenLength_ = 0;
    writtenHash_ = kFingerprintStart;
    writeError(text);
}

void ConsoleResultsView::appendPaneErrorText(const QString& text)
{
    writeHeld();
    endLine();
    writeError(text);
}

void ConsoleResultsView::writeError(QStringView text)
{
    errorShown_ = true;
    countAsWritten(text);
    // Standard output is at the start of a line now, whatever the error ends with.
    writtenEndsLine_ = true;
    // The line breaks around the error belong to the pane's layout; on standard
    // error it stands on lines of its own.
    while (text.startsWith(QLatin1Char('\n')))
        text = text.sliced(1);
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Also beside the records of --json: standard error is for people.
    if (text.isEmpty())
        return;
    out_.flush();
    if (beforeWrite_)
        beforeWrite_();
    errors_ << withVisibleControls(text) << Qt::endl;
}

void ConsoleResultsView::countAsWritten(QStringView text)
{
    writtenLength_ += text.size();
    writtenHash_ = fingerprint(writtenHash_, text);
}

void ConsoleResultsView::writeHeld()
{
    write(held_);
    held_.clear();
}

void ConsoleResultsView::endLine()
{
    if (!lineEndedEarly_ && writtenLength_ > 0 && !writtenEndsLine_)
        write(QStringLiteral("\n"));
}

bool ConsoleResultsView::extendsWritten(QStringView text) const
{
    return text.size() > writtenLength_ &&
           fingerprint(kFingerprintStart, text.first(writtenLength_)) == writtenHash_;
}

quint64 ConsoleResultsView::fingerprint(quint64 hash, QStringView text)
{
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 0x100000001b3ULL;
    return hash;
}

void ConsoleResultsView::write(QStringView text)
{
    if (text.isEmpty() || discarding_)
        return;
    if (beforeWrite_)
        beforeWrite_();
    countAsWritten(text);
    writtenEndsLine_ = text.endsWith(QLatin1Char('\n'));
    QStringView shown = text;
    if (lineEndedEarly_) {
        lineEndedEarly_ = false;
        if (shown.startsWith(QLatin1String("\r\n")))
            shown = shown.sliced(2);
        else if (shown.startsWith(QLatin1Char('\n')))
            shown = shown.sliced(1);
    }
    qsizetype length = 0;
    for (qsizetype at = 0; at < shown.size(); at += length) {
        length = std::min(kPieceLength, shown.size() - at);
        // A piece never parts a surrogate pair, whose code point decides its mark.
        if (at + length < shown.size() && shown[at + length - 1].isHighSurrogate())
            ++length;
        out_ << withVisibleControls(shown.sliced(at, length));
    }
    if (wholeLines_ && !writtenEndsLine_) {
        out_ << QLatin1Char('\n');
        lineEndedEarly_ = true;
    }
    out_.flush();
}

void ConsoleResultsView::runFindDialog(const QStringList&, std::function<void(std::optional<QString>)> done)
{
    done(std::nullopt);
}

void ConsoleResultsView::runAutoPasteDialog(const QString&, const QString&,
                                            std::function<void(AutoPasteChoice)> done)
{
    done(AutoPasteChoice::Cancel);
}

void ConsoleResultsView::choosePrintTarget(const QString&, std::function<void(QPagedPaintDevice*)> done)
{
    done(nullptr);
}
