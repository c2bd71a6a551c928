#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFont;
class QPagedPaintDevice;

// What the results commands need of a tab's results pane and of the dialogs
// they run. Positions are in the pane's own text, where every line break is one
// character (the results text's CR LF pairs are shown as one line break).
class ResultsPaneView {
public:
    enum class AutoPasteChoice { Upper, Lower, Clear, Cancel };

    virtual ~ResultsPaneView() = default;

    virtual void setPaneText(const QString& text) = 0;
    // Adds `text` at the end; what the pane shows already stays untouched.
    virtual void appendPaneText(const QString& text) = 0;
    // The same for an error text, the command's end without the result it is
    // for: a pane shows it as any other text, a console writes it apart from
    // the results.
    virtual void setPaneErrorText(const QString& text) { setPaneText(text); }
    virtual void appendPaneErrorText(const QString& text) { appendPaneText(text); }
    virtual void setPaneFont(const QFont& font) = 0;
    // Puts the caret at the start of the last line and scrolls it into view.
    virtual void moveCaretToLastLine() = 0;

    struct Selection {
        int start = 0;
        int end = 0;
        bool isEmpty() const { return start == end; }
    };
    virtual Selection selection() const = 0;
    // Selects [start, end) and scrolls the selection into view.
    virtual void setSelection(int start, int end) = 0;
    virtual void focusPane() = 0;

    // The dialogs return at once, while they are still open; `done` gets the
    // user's answer later, and never once the view has gone.

    // The Find dialog over the earlier search texts; nullopt when cancelled.
    virtual void runFindDialog(const QStringList& history,
                               std::function<void(std::optional<QString>)> done) = 0;
    virtual void runAutoPasteDialog(const QString& upper, const QString& lower,
                                    std::function<void(AutoPasteChoice)> done) = 0;
    // The print dialog; the device to print on, or null when cancelled. The
    // device stays valid until the next call.
    virtual void choosePrintTarget(const QString& documentName,
                                   std::function<void(QPagedPaintDevice*)> done) = 0;
};
