#pragma once

#include "app/ResultsPaneView.h"

#include <QTextStream>
#include <functional>

// A tab's results pane on the command line: standard output. What the page adds
// is written at once, with LF line ends and its control characters made
// visible, so a long run shows each result as it comes rather than at its end.
// What is written stays written: when the page replaces its text, the new text
// follows on a line of its own, and a replacement that only extends the written
// text writes just the new part. The same text again is new text: a page that
// shows each event in place of the last (a server's log line) may well give
// the same line twice, and each is an event of its own. Only a fingerprint of
// the written text is kept, and a large text is written a piece at a time, so
// a page of many megabytes is never held here a second time. An error text
// goes to `errors` (standard error) instead, on lines of its own, so that
// standard output holds results only.
class ConsoleResultsView : public ResultsPaneView {
public:
    ConsoleResultsView(QTextStream& out, QTextStream& errors) : out_(out), errors_(errors) {}

    // The command starts. Until now the text (the tab's description) is held
    // back: it is written only if the command does not replace it.
    void startStreaming() { streaming_ = true; }
    // For a page whose every piece is whole lines that a line break begins
    // (ping replies): each line is ended as soon as it is written, and the line
    // break that begins the next piece is then dropped, so that a reader taking
    // lines gets each one when it comes rather than with the next.
    void setPiecesAreWholeLines(bool wholeLines) { wholeLines_ = wholeLines; }
    // Called before each write to either stream (to erase a progress line).
    void setBeforeWrite(std::function<void()> beforeWrite) { beforeWrite_ = std::move(beforeWrite); }
    // Writes nothing at all (the machine-readable output takes standard output).
    void setDiscarding(bool discarding) { discarding_ = discarding; }
    // The command has ended: writes what is held back and ends the last line.
    void finish();

    void setPaneText(const QString& text) override;
    void appendPaneText(const QString& text) override;
    void setPaneErrorText(const QString& text) override;
    void appendPaneErrorText(const QString& text) override;
    // True while standard output is part way through a line.
    bool midLine() const
    {
        return !discarding_ && writtenLength_ > 0 && !writtenEndsLine_ && !lineEndedEarly_;
    }
    // True once the page has shown an error text.
    bool errorShown() const { return errorShown_; }

    // Nothing to show or to ask on a console: the results commands are never
    // given there, and a dialog is answered as cancelled.
    void setPaneFont(const QFont&) override {}
    void moveCaretToLastLine() override {}
    Selection selection() const override { return {}; }
    void setSelection(int, int) override {}
    void focusPane() override {}
    void runFindDialog(const QStringList&, std::function<void(std::optional<QString>)> done) override;
    void runAutoPasteDialog(const QString&, const QString&,
                            std::function<void(AutoPasteChoice)> done) override;
    void choosePrintTarget(const QString&, std::function<void(QPagedPaintDevice*)> done) override;

private:
    static constexpr quint64 kFingerprintStart = 0xcbf29ce484222325ULL;
    // Characters converted and written at a time.
    static constexpr qsizetype kPieceLength = 64 * 1024;

    void write(QStringView text);
    void writeHeld();
    void endLine();
    void writeError(QStringView text);
    // Counts `text`, shown in the pane but not written to standard output, as
    // written: a later text that extends it writes only what it adds.
    void countAsWritten(QStringView text);
    // Whether `text` is longer than what was written since the last replacement
    // and begins with all of it.
    bool extendsWritten(QStringView text) const;
    static quint64 fingerprint(quint64 hash, QStringView text);

    QTextStream& out_;
    QTextStream& errors_;
    std::function<void()> beforeWrite_;
    bool errorShown_ = false;
    bool streaming_ = false;
    bool discarding_ = false;
    bool wholeLines_ = false;
    bool lineEndedEarly_ = false; // a line break written that the text has not given yet
    QString held_;                // shown in the pane, not written yet
    // Of the text written since the page last replaced its text: its length,
    // an FNV-1a hash of it and whether it ends a line.
    qsizetype writtenLength_ = 0;
    quint64 writtenHash_ = kFingerprintStart;
    bool writtenEndsLine_ = false;
};
