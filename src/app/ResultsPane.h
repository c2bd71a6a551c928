#pragma once

#include <QString>
#include <functional>
#include <memory>

class AppContext;
class PageView;
class QDateTime;
class QFont;
class ResultsPaneView;

// A tab's results text (CR LF line ends), always equal to what its pane shows,
// with the tab's find position and the six results commands over it.
class ResultsPane {
public:
    explicit ResultsPane(AppContext& app);
    ResultsPane(const ResultsPane&) = delete;
    ResultsPane& operator=(const ResultsPane&) = delete;

    // Shows the current text in `view` (null detaches). The view must outlive its use.
    void attachView(ResultsPaneView* view);
    ResultsPaneView* view() const { return view_; }

    const QString& text() const { return text_; }
    // Replaces the whole text.
    void setText(const QString& text) { replaceText(text, false); }
    // Adds `text` at the end; the pane gets only the new piece, and the caret
    // goes to the start of the last line unless the pane does not follow the end.
    void append(const QString& text) { appendText(text, false); }
    // The same with the error text that ends the command without its result:
    // the text is kept as any other, and the view is told that it is an error.
    void setErrorText(const QString& text) { replaceText(text, true); }
    void appendError(const QString& text) { appendText(text, true); }
    // False passes the text on to the view and keeps none of it (text() stays
    // empty), for a command line whose results may never end. True by default.
    void setKeepsText(bool keeps) { keepsText_ = keeps; }
    // False keeps the pane's view where it is while text is appended (at the top
    // after setText()); true (the default) brings each new last line into view.
    void setFollowsEnd(bool follows) { followsEnd_ = follows; }
    // Written before the results by Save To File and Print, for a tab whose
    // pane leaves out what the results are of.
    void setDocumentHeader(const QString& header) { documentHeader_ = header; }

    int findPosition() const { return findPosition_; }

    // The commands. Each needs the attached view; `page` shows message boxes,
    // the clipboard and the save dialog, and must outlive the dialogs of the
    // attached view (it holds that view). A command with a dialog returns while
    // the dialog is open and goes on with the answer; an answer that comes after
    // the pane has gone or its view was detached is dropped. Copy and Save To File
    // hand out the text as the pane shows it, with the LF line ends that every
    // Linux program expects.
    void copy(PageView& page);
    void find(PageView& page);
    void findNext(PageView& page);
    void saveToFile(PageView& page, const QString& caption);
    // `now` is asked for the header's time once the print dialog has answered.
    void print(const QFont& font, const std::function<QDateTime()>& now);
    void autoPaste(const QString& hostText);

    static constexpr const char* kFindHistoryFile = "find.dat";

    // The pane shows every line break of the text (CR LF, or a lone CR or LF) as
    // one character. `afterCR`: the text so far ends in CR, so a leading LF
    // completes that line break.
    static QString paneText(const QString& text, bool afterCR);
    // Position in the pane of index `index` of the text, and back.
    int paneOffset(qsizetype index) const;
    qsizetype textIndex(int paneOffset) const;

private:
    void replaceText(const QString& text, bool isError);
    void appendText(const QString& text, bool isError);
    void search(PageView& page);
    QString selectedText() const;
    // `handle` wrapped to run only if the pane and its current view still exist.
    template <class Answer, class Handler> std::function<void(Answer)> whileAttached(Handler handle);

    AppContext& app_;
    ResultsPaneView* view_ = nullptr;
    QString text_;
    int paneLength_ = 0;
    bool keepsText_ = true;
    bool endsInCR_ = false; // the text so far, kept or not
    bool followsEnd_ = true;
    QString documentHeader_;
    int findPosition_ = 0;
    // Expires with the pane: dialog answers check it before touching the pane.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
};
