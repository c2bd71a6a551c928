#pragma once

#include "app/ResultSink.h"
#include "app/TabCatalog.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

class AppContext;
class PageView;
class ResultsPaneView;
class ToolArguments;

// Commands that the main window's shared buttons and keys post to the active tab.
enum class SheetCommand {
    Copy = 1017,
    Find = 1194,
    SaveToFile = 1195,
    Print = 1106,
    AutoPaste = 1199,
    FindNext = 0x400 + 10, // WM_USER+10
};

// Page logic of one tab. It holds the tab's data model, runs its commands and
// reaches its controls only through a PageView.
class PageBase : public QObject {
    Q_OBJECT
public:
    PageBase(AppContext& app, int tabIndex, QObject* parent = nullptr);
    ~PageBase() override;

    AppContext& app() const { return app_; }
    int tabIndex() const { return tabIndex_; }
    const TabInfo& tab() const { return TabCatalog::tab(tabIndex_); }
    // The caption of the tab's message boxes: the tab's caption unless the tab
    // names its boxes otherwise.
    virtual QString caption() const { return QString::fromUtf8(tab().caption); }

    // The view must outlive the page's use of it; null detaches.
    void attachView(PageView* view) { view_ = view; }
    PageView* view() const { return view_; }
    // Shows the results text in `view`, for a tab that has a results pane.
    virtual void attachResultsView(ResultsPaneView*) {}

    // The page's controls exist: fill them (dialog initialisation).
    virtual void onCreate() {}
    // The main window shows this page.
    virtual void onActivate() {}
    // The main window leaves this page for another.
    virtual void onDeactivate() {}
    // Enter, or the OK command: the tab's main command.
    virtual void onDefaultAction() {}
    // A shared results command of the main window.
    virtual void onSheetCommand(SheetCommand) {}
    // The main window closes: stop what runs.
    virtual void onReset() {}
    // True while the tab's command runs; busyChanged() tells when it changes.
    virtual bool isBusy() const { return false; }
    // Shows `text`, news of the program rather than of the tab's command, in
    // the tab's status line; nothing for a tab without one.
    virtual void showNotice(const QString& /*text*/) {}
    // Whether the shared results command acts while the tab's command runs; the
    // main window shows the others disabled meanwhile.
    virtual bool takesWhileBusy(SheetCommand) const { return false; }

    // Runs the tab's main command for the command line with the arguments the
    // option parser took by the tool's declaration. Returns false for a usage error
    // the declaration cannot express (the page then writes its usage to `error`);
    // otherwise the command has started and ends with commandFinished().
    virtual bool startCommandLine(const ToolArguments& args, QString* error) = 0;
    // Which of the tab's command-line tools runs, for a tab that has several.
    void setCommandLineTool(const QString& tool) { commandLineTool_ = tool; }
    const QString& commandLineTool() const { return commandLineTool_; }
    // True when each piece the page adds to its results is whole lines, begun
    // by a line break: the command line may then end a line as it comes.
    virtual bool piecesAreWholeLines() const { return false; }
    // The command line writes what the results get as it comes: a tab that
    // never reads its results back can let them go rather than hold them.
    virtual void onResultsStreamed() {}
    // True when the command goes on after commandFinished() (AutoPing waits for
    // its next set): the command line then runs until it is stopped.
    virtual bool commandContinues() const { return false; }
    // The text the command line prints when the command has ended.
    virtual QString resultsText() const { return {}; }
    // Also gives the command's results as records to `sink` (null: none); the
    // sink must outlive the page's use of it.
    void attachResultSink(ResultSink* sink) { resultSink_ = sink; }
    // What the command has done so far (counts, round-trip figures...), for
    // the summary that ends the machine-readable output; also after a Stop.
    virtual QJsonObject resultSummary() const { return {}; }
    // Gives one result to the attached sink, if any.
    void reportResult(const QString& type, const QJsonObject& fields) const
    {
        if (resultSink_)
            resultSink_->addResult(type, fields);
    }

    // Ends that the results do not tell of: the window just shows the idle page,
    // a front end without one has to say why nothing more came.
    enum class QuietEnd {
        NoAddress,        // the host's address is 0.0.0.0
        ReceiveTimedOut,  // the server went silent part way through its reply
        NoReplyInTime,    // no reply came within the time the command line allows
        ClosedUnanswered, // the server closed the connection before it sent anything
    };

signals:
    // Sent just before commandFinished() when the command ends in one of those ways.
    void commandEndedQuietly(PageBase::QuietEnd why);
    // The command started from the command line (or by the user) has ended;
    // `ok` is false when it ended with an error text.
    void commandFinished(bool ok);
    // The status line's text changed.
    void statusTextChanged(const QString& text);
    // The tab's command started (true) or ended.
    void busyChanged(bool busy);

private:
    AppContext& app_;
    int tabIndex_;
    PageView* view_ = nullptr;
    QString commandLineTool_;
    ResultSink* resultSink_ = nullptr;
};
