#pragma once

#include "ui/ActivityIndicator.h"
#include "ui/HostComboBox.h"
#include "ui/PageWidget.h"
#include "ui/ResultsPaneWidget.h"
#include "ui/icmp/ResultListView.h"

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class ResultTable;
class ToolPage;

// Base of the widgets of the ICMP tabs that fill two views at once: host
// entry, the tab's command button, Stop and Setup, the activity indicator, the
// help link, the resolve box, the view buttons, and either the list view with
// its summary pane or the results pane. A tab adds its own boxes and views and
// binds the controls to its page with bindPage().
class EchoTabWidget : public PageWidget {
    Q_OBJECT
public:
    HostComboBox* hostEntry() const { return hostEntry_; }
    ResultListView* listView() const { return listView_; }
    QPlainTextEdit* summaryPane() const { return summary_; }
    ResultsPaneWidget* resultsPane() const { return resultsPane_; }

    // What the pages' views ask of the two views.
    void setChecked(int controlId, bool checked);
    // The list view and the summary pane, or the results pane alone.
    void showListView(bool listView) { showView(listView ? 0 : 1); }
    // Shows view `index` alone: 0 the list view, 1 the results pane, then
    // those added with addView().
    void showView(int index);
    void setListFont(const QFont& font);

protected:
    // The texts of the buttons that every such tab has, from the tab's own table.
    struct ButtonTexts {
        QString command;
        QString commandToolTip;
        QString stopToolTip;
        QString setupToolTip;
    };

    EchoTabWidget(ToolPage& page, ResultTable& table, const ButtonTexts& texts, QWidget* parent);

    // A check box of the tab's own, after the resolve box.
    QCheckBox* addCheckBox(const QString& text);
    // A view of the tab's own, in the place of the others, with its radio
    // button after theirs. It is hidden until shown with showView().
    QRadioButton* addView(const QString& caption, QWidget* view);
    // A widget of the tab's own under the status line.
    void addBelowStatus(QWidget* widget);

    // Registers the shared controls under the page's ids (`commandId` for the
    // command button) and hands their clicks to the page.
    template <class Page> void bindPage(Page& page, int commandId, void (Page::*command)());

    // Opens the tab's setup `dialog` window-modal and returns at once; `done`
    // gets the dialog's values on OK and nullopt on Cancel, and the dialog goes.
    template <class Dialog, class Values>
    void openSetupDialog(Dialog* dialog, std::function<void(std::optional<Values>)> done);

private:
    HostComboBox* hostEntry_;
    QPushButton* command_;
    QPushButton* stop_;
    QPushButton* setup_;
    ActivityIndicator* activity_;
    QWidget* helpLink_;
    QCheckBox* resolve_;
    QRadioButton* listButton_;
    QRadioButton* classicButton_;
    QHBoxLayout* boxes_;
    QWidget* status_;
    QWidget* listPanel_;
    ResultListView* listView_;
    QPlainTextEdit* summary_;
    ResultsPaneWidget* resultsPane_;
    QList<QWidget*> views_; // in the order of their radio buttons
    QRadioButton* lastViewButton_;
    QVBoxLayout* layout_;
};

template <class Page> void EchoTabWidget::bindPage(Page& page, int commandId, void (Page::*command)())
{
    registerControl(Page::kHostId, hostEntry_);
    registerControl(commandId, command_);
    registerControl(Page::kStopId, stop_);
    registerControl(Page::kSetupId, setup_);
    registerControl(Page::kAnimationId, activity_);
    registerControl(Page::kHelpLinkId, helpLink_);
    registerControl(Page::kStatusId, status_);
    registerControl(Page::kResolveId, resolve_);
    registerControl(Page::kListViewId, listButton_);
    registerControl(Page::kClassicViewId, classicButton_);
    registerControl(Page::kListId, listView_);
    registerControl(Page::kSummaryId, summary_);
    registerControl(Page::kResultsId, resultsPane_);
    page.attachResultsView(resultsPane_);

    connect(command_, &QPushButton::clicked, &page, command);
    connect(stop_, &QPushButton::clicked, &page, &Page::onStop);
    connect(setup_, &QPushButton::clicked, &page, &Page::onSetup);
    connect(resolve_, &QCheckBox::toggled, &page, &Page::onResolveToggled);
    connect(listButton_, &QRadioButton::toggled, &page, [&page](bool checked) {
        if (checked)
            page.onViewType(Page::ViewType::List);
    });
    connect(classicButton_, &QRadioButton::toggled, &page, [&page](bool checked) {
        if (checked)
            page.onViewType(Page::ViewType::Classic);
    });
    connect(&page, &Page::hostHistoryChanged, hostEntry_, &HostComboBox::showHistory);
    connect(&page, &Page::animationRunning, activity_, &ActivityIndicator::setRunning);
}

template <class Dialog, class Values>
void EchoTabWidget::openSetupDialog(Dialog* dialog, std::function<void(std::optional<Values>)> done)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [dialog, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? std::optional<Values>(dialog->values()) : std::nullopt);
    });
    dialog->open();
}
