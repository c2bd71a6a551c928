/*
 * Builds the controls shared by the service tabs from the page's tab data, registers them under
 * the page's ids and connects both directions: button clicks go to the page, while host history
 * and the running state come back from it. Subclasses extend the finished layout from their own
 * constructors through the three add functions, which rely on the order in which the layouts are
 * filled here.
 */
#include "ui/services/ServiceTabWidget.h"

#include "services/ServiceSession.h"
#include "ui/ActivityIndicator.h"
#include "ui/CStaticLink.h"
#include "ui/ResultsPaneWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ServiceTabWidget::ServiceTabWidget(ServiceSession& page, QWidget* parent)
    : ServiceTabWidget(page, tr("Enter Host Name or IP Address"), tr(kExampleHost), parent)
{
}

ServiceTabWidget::ServiceTabWidget(ServiceSession& page, const QString& promptText,
                                   const QString& exampleText, QWidget* parent)
    : PageWidget(parent)
{
    // Labels, tooltips and control ids come from the page, so one constructor serves different
    // services.
    const ServiceSession::TabData& data = page.tabData();

    auto* prompt = new QLabel(promptText, this);
    auto* example = new QLabel(exampleText, this);

    hostEntry_ = new HostComboBox(this);

    auto* command = new QPushButton(QString::fromLatin1(data.commandLabel), this);
    command->setToolTip(data.commandToolTip.toString());
    auto* stop = new QPushButton(tr(data.stopLabel), this);
    stop->setToolTip(data.stopToolTip.toString());

    activity_ = new ActivityIndicator(this);
    // The indicator starts at rest; from then on the page's animationRunning signal drives it.
    showActivity(false);

    auto* help = CStaticLink::makeHelpLink(page.helpUrl(), this);

    auto* status = new QLabel(this);
    resultsPane_ = new ResultsPaneWidget(this);

    buttons_ = new QHBoxLayout;
    buttons_->addWidget(command);
    buttons_->addWidget(stop);
    // Must stay the last item added, since addButton() inserts relative to the end.
    buttons_->addWidget(activity_);

    auto* grid = new QGridLayout;
    grid->addWidget(prompt, 0, 0);
    grid->addWidget(help, 0, 1, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(example, 1, 0, 1, 2);
    grid->addWidget(hostEntry_, 2, 0);
    grid->addLayout(buttons_, 2, 1);
    grid->setColumnStretch(0, 1);

    // Kept apart from layout_ so that rows added later land under the entry but still above the
    // status line.
    rows_ = new QVBoxLayout;
    rows_->addLayout(grid);

    layout_ = new QVBoxLayout(this);
    layout_->addLayout(rows_);
    layout_->addWidget(status);
    layout_->addWidget(resultsPane_, 1);

    registerControl(data.hostControlId, hostEntry_);
    registerControl(data.commandButtonId, command);
    registerControl(data.stopButtonId, stop);
    registerControl(data.animationControlId, activity_);
    registerControl(data.helpLinkId, help);
    registerControl(data.statusControlId, status);
    registerControl(data.resultsControlId, resultsPane_);
    page.attachResultsView(resultsPane_);

    connect(command, &QPushButton::clicked, &page, &ServiceSession::onDefaultAction);
    connect(stop, &QPushButton::clicked, &page, &ServiceSession::onStopButton);
    connect(&page, &ServiceSession::hostHistoryChanged, hostEntry_, &HostComboBox::showHistory);
    connect(&page, &ServiceSession::animationRunning, this, &ServiceTabWidget::showActivity);
}

// With command, Stop and indicator in place count() is 3, so the first extra button goes to index
// 2, right after Stop, and the next to index 3, after the first.
void ServiceTabWidget::addButton(QWidget* button)
{
    // The activity indicator stays last.
    buttons_->insertWidget(buttons_->count() - 1, button);
}

// The row is taken over by rows_, so it must not already belong to another layout.
void ServiceTabWidget::addRowBelowEntry(QLayout* row)
{
    rows_->addLayout(row);
}

void ServiceTabWidget::addAboveResults(QWidget* widget, int stretch)
{
    // The pane's index is looked up on each call, so widgets stack in call order, the latest
    // directly above the pane.
    layout_->insertWidget(layout_->indexOf(resultsPane_), widget, stretch);
}

void ServiceTabWidget::showActivity(bool running)
{
    activity_->setRunning(running);
}
