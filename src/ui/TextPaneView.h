#pragma once

#include "app/ResultsPaneView.h"
#include "ui/ResultsPaneDialogs.h"

#include <QFont>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

// A results pane over a Qt text edit (`Edit` is QPlainTextEdit or QTextEdit):
// read-only for the user, selectable, no undo history, and appends that only
// insert the new piece at the end of the document.
//
// A line longer than kPieceLength is shown in pieces of that length, each a
// block of the document of its own: the layout redoes a whole block whenever it
// changes, so appending to one endless line would cost more with every append.
// The pieces are the pane's alone: the positions it takes and gives, and the
// text it copies, are those of the unbroken text.
template <class Edit> class TextPaneView : public Edit, public ResultsPaneView {
public:
    static constexpr int kPieceLength = 512;

    explicit TextPaneView(QWidget* parent) : Edit(parent), dialogs_(this)
    {
        Edit::setReadOnly(true);
        Edit::setUndoRedoEnabled(false);
        Edit::setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A screen reader says what the pane is, not only that it is text.
        Edit::setAccessibleName(QObject::tr("Results"));
    }

    void setPaneText(const QString& text) override
    {
        Edit::setPlainText(QString());
        appendPaneText(text);
        Edit::moveCursor(QTextCursor::Start);
    }

    void appendPaneText(const QString& text) override
    {
        QTextCursor cursor(Edit::document());
        cursor.movePosition(QTextCursor::End);
        // The layout runs once for the whole append, not once for each piece.
        cursor.beginEditBlock();
        qsizetype column = cursor.block().length() - 1;
        qsizetype inserted = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\n') {
                column = 0;
                continue;
            }
            // The break never parts the two halves of a surrogate pair.
            if (column >= kPieceLength && !c.isLowSurrogate()) {
                cursor.insertText(text.mid(inserted, i - inserted));
                cursor.insertBlock();
                cursor.block().setUserState(kPieceState);
                inserted = i;
                column = 0;
            }
            ++column;
        }
        cursor.insertText(text.mid(inserted));
        cursor.endEditBlock();
    }

    void setPaneFont(const QFont& font) override { Edit::setFont(font); }

    void moveCaretToLastLine() override
    {
        QTextCursor cursor(Edit::document()->lastBlock());
        Edit::setTextCursor(cursor);
        Edit::ensureCursorVisible();
    }

    Selection selection() const override
    {
        const QTextCursor cursor = Edit::textCursor();
        return {paneOffset(cursor.selectionStart()), paneOffset(cursor.selectionEnd())};
    }

    void setSelection(int start, int end) override
    {
        QTextCursor cursor(Edit::document());
        cursor.setPosition(documentPosition(start));
        cursor.setPosition(documentPosition(end), QTextCursor::KeepAnchor);
        Edit::setTextCursor(cursor);
        Edit::ensureCursorVisible();
    }

    void focusPane() override { Edit::setFocus(Qt::OtherFocusReason); }

    void runFindDialog(const QStringList& history, std::function<void(std::optional<QString>)> done) override
    {
        dialogs_.runFind(history, std::move(done));
    }
    void runAutoPasteDialog(const QString& upper, const QString& lower,
                            std::function<void(AutoPasteChoice)> done) override
    {
        dialogs_.runAutoPaste(upper, lower, std::move(done));
    }
    void choosePrintTarget(const QString& documentName, std::function<void(QPagedPaintDevice*)> done) override
    {
        dialogs_.choosePrintTarget(documentName, std::move(done));
    }

protected:
    // What the pane's own copy and drag take: the selection without the breaks
    // between the pieces of a line.
    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = Edit::textCursor();
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        QString text;
        for (QTextBlock block = Edit::document()->findBlock(start);
             block.isValid() && block.position() <= end; block = block.next()) {
            if (block.position() > start && block.userState() != kPieceState)
                text += u'\n';
            const int from = std::max(start, block.position()) - block.position();
            const int to = std::min(end, block.position() + block.length() - 1) - block.position();
            text += block.text().mid(from, to - from);
        }
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    }

private:
    // The user state of a block that goes on with the line of the block before.
    static constexpr int kPieceState = 1;

    // The pane offset of a position in the document, and back.
    int paneOffset(int position) const
    {
        int pieces = 0;
        for (QTextBlock block = Edit::document()->begin(); block.isValid() && block.position() <= position;
             block = block.next()) {
            if (block.userState() == kPieceState)
                ++pieces;
        }
        return position - pieces;
    }
    int documentPosition(int offset) const
    {
        int pieces = 0;
        for (QTextBlock block = Edit::document()->begin(); block.isValid(); block = block.next()) {
            if (block.userState() == kPieceState)
                ++pieces;
            if (offset <= block.position() + block.length() - 1 - pieces)
                return offset + pieces;
        }
        return Edit::document()->characterCount() - 1;
    }

    ResultsPaneDialogs dialogs_;
};
