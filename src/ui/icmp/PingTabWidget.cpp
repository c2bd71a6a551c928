#include "ui/icmp/PingTabWidget.h"

#include "icmp/CPing.h"
#include "icmp/PingTexts.h"
#include "icmp/TextEditorCommand.h"
#include "ui/ActivityIndicator.h"
#include "ui/CStaticLink.h"
#include "ui/ResultsPaneWidget.h"
#include "ui/icmp/CPingSetupDialog.h"
#include "ui/icmp/ResultListView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

PingTabWidget::PingTabWidget(CPing& page, QWidget* parent)
    : PageWidget(parent), page_(page), launcher_(TextEditorCommand::start)
{
    auto* prompt = new QLabel(tr("Enter Host Name or IP Address"), this);
    hostEntry_ = new HostComboBox(this);

    auto* ping = new QPushButton(tr("Ping"), this);
    ping->setToolTip(QString::fromLatin1(PingTexts::kPingToolTip));
    auto* stop = new QPushButton(tr("Stop"), this);
    stop->setToolTip(QString::fromLatin1(PingTexts::kStopToolTip));
    auto* setup = new QPushButton(tr("Setup..."), this);
    setup->setToolTip(QString::fromLatin1(PingTexts::kSetupToolTip));

    // A small looping indicator stands in for the activity animation.
    activity_ = new ActivityIndicator(this);
    showActivity(false);

    auto* help = CStaticLink::makeHelpLink(page.helpUrl(), this);

    resolve_ = new QCheckBox(tr("Resolve IP addresses to host names"), this);
    autoPing_ = new QCheckBox(tr("AutoPing"), this);
    autoPing_->setToolTip(QString::fromLatin1(PingTexts::kAutoPingToolTip));
    listButton_ = new QRadioButton(tr("List View"), this);
    classicButton_ = new QRadioButton(tr("Classic View"), this);

    auto* status = new QLabel(this);
    listView_ = new ResultListView(page.table(), this);
    summary_ = new QPlainTextEdit(this);
    summary_->setReadOnly(true);
    summary_->setMaximumHeight(90);
    listPanel_ = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPanel_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(listView_, 1);
    listLayout->addWidget(summary_);
    resultsPane_ = new ResultsPaneWidget(this);

    auto* grid = new QGridLayout;
    grid->addWidget(prompt, 0, 0, 1, 5);
    grid->addWidget(help, 0, 5, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(hostEntry_, 1, 0);
    grid->addWidget(ping, 1, 1);
    grid->addWidget(stop, 1, 2);
    grid->addWidget(setup, 1, 3);
    grid->addWidget(activity_, 1, 4);
    grid->setColumnStretch(0, 1);
    auto* boxes = new QHBoxLayout;
    for (QWidget* box : std::initializer_list<QWidget*>{resolve_, autoPing_, listButton_, classicButton_})
        boxes->addWidget(box);
    boxes->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(boxes);
    layout->addWidget(status);
    layout->addWidget(listPanel_, 1);
    layout->addWidget(resultsPane_, 1);

    registerControl(CPing::kHostId, hostEntry_);
    registerControl(CPing::kPingId, ping);
    registerControl(CPing::kStopId, stop);
    registerControl(CPing::kSetupId, setup);
    registerControl(CPing::kAnimationId, activity_);
    registerControl(CPing::kHelpLinkId, help);
    registerControl(CPing::kStatusId, status);
    registerControl(CPing::kResolveId, resolve_);
    registerControl(CPing::kAutoPingId, autoPing_);
    registerControl(CPing::kListViewId, listButton_);
    registerControl(CPing::kClassicViewId, classicButton_);
    registerControl(CPing::kListId, listView_);
    registerControl(CPing::kSummaryId, summary_);
    registerControl(CPing::kResultsId, resultsPane_);
    page.attachResultsView(resultsPane_);
    page.attachPingView(this);

    connect(ping, &QPushButton::clicked, &page, &CPing::onPing);
    connect(stop, &QPushButton::clicked, &page, &CPing::onStop);
    connect(setup, &QPushButton::clicked, &page, &CPing::onSetup);
    connect(resolve_, &QCheckBox::clicked, &page, &CPing::onResolveToggled);
    connect(autoPing_, &QCheckBox::clicked, &page, &CPing::onAutoPingToggled);
    connect(listButton_, &QRadioButton::clicked, &page, [&page] { page.onViewType(CPing::ViewType::List); });
    connect(classicButton_, &QRadioButton::clicked, &page,
            [&page] { page.onViewType(CPing::ViewType::Classic); });
    connect(&page, &CPing::hostHistoryChanged, hostEntry_, &HostComboBox::showHistory);
    connect(&page, &CPing::animationRunning, this, &PingTabWidget::showActivity);
}

TabFactory::Tab PingTabWidget::makeTab(AppContext& app, int)
{
    auto page = std::make_unique<CPing>(app);
    auto widget = std::make_unique<PingTabWidget>(*page);
    return {std::move(page), std::move(widget)};
}

void PingTabWidget::setChecked(int controlId, bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control(controlId)))
        button->setChecked(checked);
}

void PingTabWidget::showListView(bool listView)
{
    listPanel_->setVisible(listView);
    resultsPane_->setVisible(!listView);
}

void PingTabWidget::setListFont(const QFont& font)
{
    listView_->setFont(font);
}

void PingTabWidget::runSetupDialog(const PingSetup& values,
                                   std::function<void(std::optional<PingSetup>)> done)
{
    if (setupDialog_)
        return;
    auto* dialog = new CPingSetupDialog(
        values, [this] { page_.onEditAutoPingLog(); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [dialog, done](int result) {
        done(result == QDialog::Accepted ? std::optional<PingSetup>(dialog->values()) : std::nullopt);
    });
    setupDialog_ = dialog;
    dialog->open();
}

bool PingTabWidget::openTextEditor(const QString& filePath)
{
    return launcher_(TextEditorCommand::forFile(filePath), filePath);
}

void PingTabWidget::showActivity(bool running)
{
    activity_->setRunning(running);
}
