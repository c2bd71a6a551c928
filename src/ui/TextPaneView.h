#pragma once

#include "app/ResultsPaneView.h"
#include "ui/ResultsPaneDialogs.h"

#include <QFont>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// A results pane over a Qt text edit (`Edit` is QPlainTextEdit or QTextEdit):
// read-only for the user, selectable, no undo history, and appends that only
// insert the new piece at the end of the document.
template <class Edit> class TextPaneView : public Edit, public ResultsPaneView {
public:
    explicit TextPaneView(QWidget* parent) : Edit(parent), dialogs_(this)
    {
        Edit::setReadOnly(true);
        Edit::setUndoRedoEnabled(false);
        Edit::setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }

    void setPaneText(const QString& text) override { Edit::setPlainText(text); }

    void appendPaneText(const QString& text) override
    {
        QTextCursor cursor(Edit::document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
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
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }

    void setSelection(int start, int end) override
    {
        QTextCursor cursor(Edit::document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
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

private:
    ResultsPaneDialogs dialogs_;
};
