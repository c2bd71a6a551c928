#include "ui/wsinfo/DatabaseTestWidget.h"

#include "ui/CStaticLink.h"
#include "ui/ResultsPaneWidget.h"
#include "wsinfo/CDatabaseTest.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextOption>
#include <QVBoxLayout>

DatabaseTestWidget::DatabaseTestWidget(CDatabaseTest& page, QWidget* parent) : PageWidget(parent)
{
    using Text = CDatabaseTest::Text;
    auto* purpose = new QLabel(QString::fromLatin1(Text::kPurpose), this);
    purpose->setWordWrap(true);
    services_ = new QRadioButton(QString::fromLatin1(Text::kServicesRadio), this);
    protocols_ = new QRadioButton(QString::fromLatin1(Text::kProtocolsRadio), this);
    (page.choice() == CDatabaseTest::Services ? services_ : protocols_)->setChecked(true);
    auto* choices = new QButtonGroup(this);
    choices->addButton(services_, CDatabaseTest::Services);
    choices->addButton(protocols_, CDatabaseTest::Protocols);

    auto* analyze = new QPushButton(tr("Analyze"), this);
    analyze->setToolTip(QString::fromLatin1(Text::kAnalyzeToolTip));
    analyze->setDefault(true);
    auto* stop = new QPushButton(tr("Stop"), this);
    stop->setToolTip(QString::fromLatin1(Text::kStopToolTip));
    auto* status = new QLabel(QString::fromLatin1(Text::kInitialStatus), this);
    auto* help = CStaticLink::makeHelpLink(page.helpUrl(), this);

    pane_ = new ResultsPaneWidget(this);
    // Tab stops in dialog units, which follow the dialog's font, not the results font.
    const qreal dialogUnit = fontMetrics().averageCharWidth() / 4.0;
    QTextOption option = pane_->document()->defaultTextOption();
    option.setTabArray({kTabStops[0] * dialogUnit, kTabStops[1] * dialogUnit});
    pane_->document()->setDefaultTextOption(option);

    auto* grid = new QGridLayout;
    grid->addWidget(purpose, 0, 0, 1, 3);
    grid->addWidget(help, 0, 3, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(services_, 1, 0);
    grid->addWidget(analyze, 1, 1);
    grid->addWidget(protocols_, 2, 0);
    grid->addWidget(stop, 2, 1);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(status);
    layout->addWidget(pane_, 1);

    registerControl(CDatabaseTest::kServicesRadioId, services_);
    registerControl(CDatabaseTest::kProtocolsRadioId, protocols_);
    registerControl(CDatabaseTest::kAnalyzeId, analyze);
    registerControl(CDatabaseTest::kStopId, stop);
    registerControl(CDatabaseTest::kStatusId, status);
    registerControl(CDatabaseTest::kHelpLinkId, help);
    registerControl(CDatabaseTest::kResultsId, pane_);
    page.attachResultsView(pane_);

    connect(choices, &QButtonGroup::idClicked, &page,
            [&page](int id) { page.setChoice(static_cast<CDatabaseTest::Choice>(id)); });
    connect(analyze, &QPushButton::clicked, &page, &CDatabaseTest::analyze);
    connect(stop, &QPushButton::clicked, &page, &CDatabaseTest::stop);
}
