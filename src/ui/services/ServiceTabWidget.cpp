#include "ui/services/ServiceTabWidget.h"

#include "services/ServiceSession.h"
#include "ui/ActivityIndicator.h"
#include "ui/CStaticLink.h"
#include "ui/ResultsPaneWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ServiceTabWidget::ServiceTabWidget(ServiceSession& page, QWidget* parent) : PageWidget(parent)
{
    const ServiceSession::TabData& data = page.tabData();

    auto* prompt = new QLabel(tr("Enter Host Name or IP Address"), this);
    auto* example = new QLabel(tr(kExampleHost), this);

    hostEntry_ = new HostComboBox(this);

    auto* command = new QPushButton(QString::fromLatin1(data.commandLabel), this);
    command->setToolTip(data.commandToolTip.toString());
    auto* stop = new QPushButton(tr("Stop"), this);
    stop->setToolTip(ServiceTexts::kStopToolTip.toString());

    activity_ = new ActivityIndicator(this);
    showActivity(false);

    auto* help = CStaticLink::makeHelpLink(page.helpUrl(), this);

    auto* status = new QLabel(this);
    resultsPane_ = new ResultsPaneWidget(this);

    auto* grid = new QGridLayout;
    grid->addWidget(prompt, 0, 0, 1, 4);
    grid->addWidget(help, 0, 4, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(example, 1, 0, 1, 5);
    grid->addWidget(hostEntry_, 2, 0);
    grid->addWidget(command, 2, 1);
    grid->addWidget(stop, 2, 2);
    grid->addWidget(activity_, 2, 3);
    grid->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(status);
    layout->addWidget(resultsPane_, 1);

    registerControl(data.hostControlId, hostEntry_);
    registerControl(data.commandButtonId, command);
    registerControl(ServiceSession::kStopControlId, stop);
    registerControl(data.animationControlId, activity_);
    registerControl(data.helpLinkId, help);
    registerControl(data.statusControlId, status);
    registerControl(data.resultsControlId, resultsPane_);
    page.attachResultsView(resultsPane_);

    connect(command, &QPushButton::clicked, &page, &ServiceSession::onCommand);
    connect(stop, &QPushButton::clicked, &page, &ServiceSession::onStop);
    connect(&page, &ServiceSession::hostHistoryChanged, hostEntry_, &HostComboBox::showHistory);
    connect(&page, &ServiceSession::animationRunning, this, &ServiceTabWidget::showActivity);
}

TabFactory::Tab ServiceTabWidget::makeTab(std::unique_ptr<ServiceSession> page)
{
    auto widget = std::make_unique<ServiceTabWidget>(*page);
    return {std::move(page), std::move(widget)};
}

void ServiceTabWidget::showActivity(bool running)
{
    activity_->setRunning(running);
}
