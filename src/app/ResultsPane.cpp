/*
 * Keeps a results text with its own line breaks and mirrors it into a view that counts each break
 * as one character. Text comes in through replaceText() and appendText(), which convert it with
 * paneText() before passing it on; the commands turn the view's positions back into text indexes.
 * Commands that open a dialog hand over a callback wrapped by whileAttached() and return, so the
 * rest of their work runs later, on the state of that moment. The find position and the search
 * text in app_ carry a search from one call to the next.
 */
#include "app/ResultsPane.h"

#include "app/AppContext.h"
#include "app/EntryCheck.h"
#include "app/HostHistory.h"
#include "app/PageView.h"
#include "app/ResultsPaneView.h"
#include "app/ResultsPrinter.h"
#include "support/SupportLibrary.h"

#include <QDateTime>
#include <QFont>

namespace {

// The LF that completes a CR LF has no place of its own in the pane: in "a\r\nb" only index 2
// qualifies. `i` must be below the text's size.
bool isLineBreakTail(const QString& text, qsizetype i)
{
    return i > 0 && text[i] == u'\n' && text[i - 1] == u'\r';
}

} // namespace

ResultsPane::ResultsPane(AppContext& app) : app_(app)
{
}

template <class Answer, class Handler> std::function<void(Answer)> ResultsPane::whileAttached(Handler handle)
{
    return [this, alive = std::weak_ptr<int>(lifetime_), shown = view_,
            handle = std::move(handle)](Answer answer) mutable {
        // The lifetime is tested first because view_ is read through `this`, which may be gone by
        // then.
        if (!alive.expired() && view_ == shown)
            handle(std::move(answer));
    };
}

void ResultsPane::attachView(ResultsPaneView* view)
{
    view_ = view;
    if (view_)
        view_->setPaneText(paneText(text_, false));
}

void ResultsPane::replaceText(const QString& text, bool isError)
{
    text_ = keepsText_ ? text : QString();
    // Taken from `text`, since text_ stays empty when nothing is kept; the next append needs it to
    // recognise a split CR LF.
    endsInCR_ = text.endsWith(u'\r');
    const QString shown = paneText(text, false);
    paneLength_ = static_cast<int>(shown.size());
    if (!view_)
        return;
    if (isError)
        view_->setPaneErrorText(shown);
    else
        view_->setPaneText(shown);
}

void ResultsPane::appendText(const QString& text, bool isError)
{
    // A CR LF can be split between two pieces: "a\r" shows as "a\n", and "\nb" after it adds only
    // "b". An empty piece leaves endsInCR_ as it was.
    const QString piece = paneText(text, endsInCR_);
    if (!text.isEmpty())
        endsInCR_ = text.endsWith(u'\r');
    if (keepsText_) {
        text_ += text;
        paneLength_ += static_cast<int>(piece.size());
    }
    if (view_) {
        if (isError)
            view_->appendPaneErrorText(piece);
        else
            view_->appendPaneText(piece);
        if (followsEnd_)
            view_->moveCaretToLastLine();
    }
}

void ResultsPane::copy(PageView& page)
{
    if (!view_)
        return;
    const bool hadSelection = !view_->selection().isEmpty();
    // selectedText() reads the selection back from the view, so copying everything means selecting
    // everything first.
    if (!hadSelection)
        view_->setSelection(0, paneLength_);
    CopyTextToClipboard(page, paneText(selectedText(), false));
    if (hadSelection)
        view_->focusPane();
}

void ResultsPane::find(PageView& page)
{
    if (!view_)
        return;
    // Reset before the dialog opens, so a cancelled or refused answer leaves the search text
    // empty.
    findPosition_ = 0;
    app_.findText.clear();
    HostHistory history(app_.dataFilePath(QString::fromLatin1(kFindHistoryFile)));
    history.load(&page, QStringLiteral("Find"));
    const auto searchAnswer = [this, &page, history](std::optional<QString> answer) mutable {
        if (!answer)
            return;
        // A search text goes into the find history, where a line break would split it.
        if (const QString refusal = EntryCheck::refusal(*answer); !refusal.isEmpty()) {
            page.messageBox(refusal, QStringLiteral("Find"), PageView::Icon::Exclamation);
            return;
        }
        const QString text = answer->trimmed();
        history.add(text, app_.historyEnabled);
        app_.findText = text;
        search(page);
    };
    view_->runFindDialog(history.entries(), whileAttached<std::optional<QString>>(searchAnswer));
}

void ResultsPane::findNext(PageView& page)
{
    if (view_)
        search(page);
}

void ResultsPane::search(PageView& page)
{
    // The last match ended at the end of the text: this call only rewinds, without a message, and
    // the next one searches from the top.
    if (findPosition_ >= text_.size()) {
        findPosition_ = 0;
        return;
    }
    const QString& pattern = app_.findText;
    const qsizetype found = text_.indexOf(pattern, findPosition_, Qt::CaseInsensitive);
    if (found < 0) {
        // Only a search from the top proves that the text is nowhere; after an earlier match the
        // search rewinds silently.
        if (findPosition_ == 0)
            page.messageBox(QStringLiteral("String not found."), QStringLiteral("Find Text"),
                            PageView::Icon::Exclamation);
        findPosition_ = 0;
        return;
    }
    const qsizetype end = found + pattern.size();
    view_->focusPane();
    // Matches are found in text_ but selected in the pane: searching "ttl" in "ttl\r\nTTL", the
    // second match is 5 to 8 in the text and 4 to 7 in the pane.
    view_->setSelection(paneOffset(found), paneOffset(end));
    findPosition_ = static_cast<int>(end);
}

void ResultsPane::saveToFile(PageView& page, const QString& caption)
{
    if (text_.isEmpty()) {
        page.messageBox(QStringLiteral("Nothing to save. Command cancelled."), caption, PageView::Icon::Stop);
        return;
    }
    SaveToDisk(page, caption, paneText(documentHeader_ + text_, false));
}

void ResultsPane::print(const QFont& font, const std::function<QDateTime()>& now)
{
    if (!view_)
        return;
    view_->choosePrintTarget(QString::fromLatin1(ResultsPrinter::kDocumentName),
                             whileAttached<QPagedPaintDevice*>([this, font, now](QPagedPaintDevice* device) {
                                 // The header's time is when printing starts, however long the dialog was
                                 // open.
                                 if (device)
                                     ResultsPrinter(font, now()).print(*device, documentHeader_ + text_);
                             }));
}

void ResultsPane::autoPaste(const QString& hostText)
{
    if (!view_)
        return;
    // Read now and captured by value, so the answer applies to the selection the dialog was opened
    // with.
    const QString upper = selectedText();
    using Choice = ResultsPaneView::AutoPasteChoice;
    const auto apply = [this, upper, hostText](Choice choice) {
        switch (choice) {
        case Choice::Upper:
            app_.autoPasteHost = upper.trimmed();
            break;
        case Choice::Lower:
            app_.autoPasteHost = hostText.trimmed();
            break;
        case Choice::Clear:
            app_.autoPasteHost.clear();
            break;
        case Choice::Cancel:
            break;
        }
        if (!upper.isEmpty())
            view_->focusPane();
    };
    view_->runAutoPasteDialog(upper, hostText, whileAttached<Choice>(apply));
}

QString ResultsPane::selectedText() const
{
    const ResultsPaneView::Selection selection = view_->selection();
    // The view may report a selection whose start lies after its end. The callers have checked
    // view_.
    const qsizetype start = textIndex(qMin(selection.start, selection.end));
    const qsizetype end = textIndex(qMax(selection.start, selection.end));
    return text_.mid(start, end - start);
}

QString ResultsPane::paneText(const QString& text, bool afterCR)
{
    // Written in place: a pane text can be a page of many megabytes.
    QString shown(text.size(), Qt::Uninitialized);
    // Each character yields at most one, so a buffer of the input's size is enough and is cut to
    // length at the end.
    char16_t* out = reinterpret_cast<char16_t*>(shown.data());
    for (const QChar c : text) {
        if (c == u'\n' && afterCR) {
            // A CR takes only one LF with it: "\r\n\n" becomes two line breaks, not one.
            afterCR = false;
            continue;
        }
        afterCR = c == u'\r';
        *out++ = afterCR ? u'\n' : c.unicode();
    }
    shown.truncate(out - reinterpret_cast<const char16_t*>(shown.constData()));
    return shown;
}

int ResultsPane::paneOffset(qsizetype index) const
{
    // Starts from the text index and takes off one for each CR LF completed before it.
    qsizetype offset = index;
    for (qsizetype i = 1; i < index && i < text_.size(); ++i) {
        if (isLineBreakTail(text_, i))
            --offset;
    }
    return static_cast<int>(offset);
}

qsizetype ResultsPane::textIndex(int paneOffset) const
{
    int offset = 0;
    for (qsizetype i = 0; i < text_.size(); ++i) {
        if (isLineBreakTail(text_, i))
            continue;
        if (offset == paneOffset)
            return i;
        // Counts only characters the pane shows. For "a\r\nb", position 1 gives the CR at 1 and
        // position 2 gives "b" at 3, so a selection takes both halves of a CR LF or neither. A
        // position past the end gives the text's size.
        ++offset;
    }
    return text_.size();
}
