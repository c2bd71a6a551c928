/*
 * Lays out the time tab on its own rather than on the common service tab, and ties it to the page.
 * Clicks and the protocol choice go to the page; history, animation and a protocol set by the page
 * come back as signals. The protocol number serves throughout as table index, button id and signal
 * argument, which is what lets both directions share one button group.
 */
#include "ui/services/TimeSyncTabWidget.h"

#include "services/CTimeSync.h"
#include "services/TimeSyncTexts.h"
#include "ui/ActivityIndicator.h"
#include "ui/CStaticLink.h"
#include "ui/HostComboBox.h"
#include "ui/ResultsPaneWidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TimeSyncTabWidget::TimeSyncTabWidget(CTimeSync& page, QWidget* parent) : PageWidget(parent)
{
    auto* description = new QLabel(QString::fromLatin1(TimeSyncTexts::kDescription), this);
    description->setWordWrap(true);
    auto* help = CStaticLink::makeHelpLink(page.helpUrl(), this);

    auto* server = new QGroupBox(QString::fromLatin1(TimeSyncTexts::kServerBox), this);
    hostEntry_ = new HostComboBox(server);
    auto* serverLayout = new QVBoxLayout(server);
    serverLayout->addWidget(new QLabel(QString::fromLatin1(TimeSyncTexts::kHostLabel), server));
    serverLayout->addWidget(hostEntry_);

    auto* protocol = new QGroupBox(QString::fromLatin1(TimeSyncTexts::kProtocolBox), this);
    auto* protocolLayout = new QVBoxLayout(protocol);
    protocols_ = new QButtonGroup(this);
    // The id, label and tooltip tables are all indexed by type, so each needs an entry for every
    // value below ServiceTypeCount.
    for (int type = 0; type < CTimeSync::ServiceTypeCount; ++type) {
        auto* radio =
            new QRadioButton(QString::fromLatin1(TimeSyncTexts::kServiceTypeLabels[type]), protocol);
        radio->setToolTip(TimeSyncTexts::kServiceTypeToolTips[type].toString());
        // Giving the type as the button id lets idToggled report it directly and button(type) find
        // the radio again. The group is exclusive by default, so checking one radio clears the
        // other. None is checked here.
        protocols_->addButton(radio, type);
        protocolLayout->addWidget(radio);
        registerControl(CTimeSync::kServiceTypeIds[type], radio);
    }

    auto* query = new QPushButton(QString::fromLatin1(TimeSyncTexts::kQueryLabel), this);
    query->setToolTip(TimeSyncTexts::kQueryToolTip.toString());
    query->setDefault(true);
    auto* stop = new QPushButton(tr("Stop"), this);
    stop->setToolTip(ServiceTexts::kStopToolTip.toString());
    auto* sync = new QPushButton(QString::fromLatin1(TimeSyncTexts::kSyncLabel), this);
    sync->setToolTip(TimeSyncTexts::kSyncToolTip.toString());
    activity_ = new ActivityIndicator(this);

    auto* status = new QLabel(this);
    auto* sntpInfo = new QLabel(this);
    auto* machine = new QGroupBox(QString::fromLatin1(TimeSyncTexts::kMachineTimeBox), this);
    auto* machineTime = new QLabel(machine);
    (new QVBoxLayout(machine))->addWidget(machineTime);

    // Never shown: it lends the AutoPaste dialog to the tab, which has no
    // results of its own to select from.
    auto* autoPastePane = new ResultsPaneWidget(this);
    // A child widget appears along with its parent unless it is hidden explicitly. The pane is
    // also left out of the layouts, so it takes no space.
    autoPastePane->hide();
    page.attachResultsView(autoPastePane);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(query);
    buttons->addWidget(stop);
    buttons->addWidget(sync);
    buttons->addWidget(activity_);
    buttons->addStretch(1);

    auto* grid = new QGridLayout;
    grid->addWidget(description, 0, 0, 1, 2);
    grid->addWidget(help, 0, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(server, 1, 0);
    grid->addWidget(protocol, 1, 1);
    grid->addWidget(machine, 1, 2);
    // Only the first column, with the server entry, takes up extra width.
    grid->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(status);
    layout->addWidget(sntpInfo);
    layout->addStretch(1);

    registerControl(CTimeSync::kHostId, hostEntry_);
    registerControl(CTimeSync::kQueryId, query);
    // Stop and the animation use the ids of ServiceSession, the other controls those of CTimeSync.
    // The radios were already registered in the loop above.
    registerControl(ServiceSession::kStopControlId, stop);
    registerControl(CTimeSync::kSyncId, sync);
    registerControl(ServiceSession::kAnimationControlId, activity_);
    registerControl(CTimeSync::kHelpLinkId, help);
    registerControl(CTimeSync::kStatusId, status);
    registerControl(CTimeSync::kSntpInfoId, sntpInfo);
    registerControl(CTimeSync::kMachineTimeId, machineTime);

    connect(query, &QPushButton::clicked, &page, &CTimeSync::onQueryTime);
    connect(stop, &QPushButton::clicked, &page, &CTimeSync::onStop);
    connect(sync, &QPushButton::clicked, &page, &CTimeSync::onTimeSync);
    // A switch toggles two buttons: going from type 0 to type 1 reports 0 as unchecked and 1 as
    // checked. Passing on only the checked one gives the page a single call with the new type.
    connect(protocols_, &QButtonGroup::idToggled, &page, [&page](int type, bool checked) {
        if (checked)
            page.setServiceType(type);
    });
    connect(&page, &CTimeSync::serviceTypeChanged, this, [this](int type) {
        // A type without a button yields null and leaves the selection as it is.
        if (QAbstractButton* radio = protocols_->button(type)) {
            // The page's own choice is shown, not reported back to it.
            const QSignalBlocker quiet(protocols_);
            // With the group's signals blocked, idToggled stays silent and the handler above does
            // not run. Exclusivity does not depend on signals, so the previously checked radio is
            // still cleared. The block ends with this scope.
            radio->setChecked(true);
        }
    });
    connect(&page, &CTimeSync::hostHistoryChanged, hostEntry_, &HostComboBox::showHistory);
    // The page's running state drives the indicator directly, with no slot of this class in
    // between.
    connect(&page, &CTimeSync::animationRunning, activity_, &ActivityIndicator::setRunning);
}
