#pragma once

#include "app/HostHistory.h"
#include "app/PageBase.h"
#include "app/ResultsPane.h"

#include <QUrl>

class ResultsPaneView;

// Base of every tool tab: a host field with its history list, a results pane
// with the shared results commands, and the tab's help link. The commands are
// ignored while the tab's own command runs.
class ToolPage : public PageBase {
    Q_OBJECT
public:
    // `hostControlId` is the host field's control; `historyFileName` its history
    // file in the data folder.
    ToolPage(AppContext& app, int tabIndex, int hostControlId, const QString& historyFileName,
             QObject* parent = nullptr);
    // A tab without a host field: no history to load and nothing for AutoPaste to take.
    ToolPage(AppContext& app, int tabIndex, QObject* parent = nullptr);

    void attachResultsView(ResultsPaneView* view) override { results_.attachView(view); }
    ResultsPane& results() { return results_; }
    const ResultsPane& results() const { return results_; }
    const HostHistory& hostHistory() const { return hostHistory_; }
    int hostControlId() const { return hostControlId_; }
    bool hasHostField() const { return hostControlId_ != 0; }

    const QString& hostText() const { return hostText_; }
    // The text of the tab's status line.
    const QString& statusText() const { return statusText_; }
    // Sets the field and shows it in the host control.
    void setHostText(const QString& text);

    // The tab's help page; empty when the tab has none.
    QUrl helpUrl() const;

    // Loads the host history and gives the results pane its font.
    void onCreate() override;
    // Applies the current results font and the AutoPaste host, enables the
    // shared results buttons and hides OK.
    void onActivate() override;
    void onSheetCommand(SheetCommand command) override;
    bool isBusy() const override { return busy_; }
    // In the status line the tab last showed a text in.
    void showNotice(const QString& text) override;
    QString resultsText() const override { return results_.text(); }

    // The longest host or query text a tool takes.
    static constexpr int kMaxHostLength = 255;

signals:
    // The entries of the host history list changed (newest first).
    void hostHistoryChanged(const QStringList& entries);

protected:
    // Shows `text` in the status line, control `controlId`, and tells the front
    // ends when it changed.
    void showStatusLine(int controlId, const QString& text);
    // True for a tab whose results pane is rich text: it takes the character
    // format derived from the results font rather than the font itself.
    virtual bool hasRichTextPane() const { return false; }
    // True, after telling the user why, when the host entry `text` must not be
    // used: longer than kMaxHostLength, or holding a control character or line
    // break. Nothing else has happened yet; the host field gets the focus.
    bool refuseHostEntry(const QString& text);
    void setBusy(bool busy) { busy_ = busy; }
    // Copies what the user typed in the host control into the host text.
    void takeHostEntry();
    // Adds the host text to the history, unless it is empty or already there.
    void recordHostText() { recordEntry(hostText_); }
    // Adds `text` to the host history in the same way.
    void recordEntry(const QString& text);
    // Whether activation copies the AutoPaste host text `text` into the host field.
    virtual bool takesAutoPaste(const QString&) const { return true; }

private:
    void applyResultsFont();

    int hostControlId_;
    HostHistory hostHistory_;
    ResultsPane results_;
    QString hostText_;
    QString statusText_;
    int statusControlId_ = 0;
    bool busy_ = false;
};
