/*
 * Extends the common service tab with three buttons, a show-headers box and a progress bar, all
 * wired to the page. The page receives this object as its view and can have it open the setup
 * dialog, which works on the page itself, so no result is handed back here.
 */
#include "ui/services/GetUrlTabWidget.h"

#include "services/CGetURL.h"
#include "services/GetUrlTexts.h"
#include "ui/ResultsPaneWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

GetUrlTabWidget::GetUrlTabWidget(CGetURL& page, QWidget* parent)
    : ServiceTabWidget(page, tr(GetUrlTexts::kPrompt), QString(), parent)
{
    auto* setup = new QPushButton(tr(GetUrlTexts::kSetupLabel), this);
    setup->setToolTip(GetUrlTexts::kSetupToolTip.toString());
    auto* whatsNew = new QPushButton(tr(GetUrlTexts::kWhatsNewLabel), this);
    whatsNew->setToolTip(GetUrlTexts::kWhatsNewToolTip.toString());
    auto* faq = new QPushButton(tr(GetUrlTexts::kFaqLabel), this);
    faq->setToolTip(GetUrlTexts::kFaqToolTip.toString());
    // Each button goes in just before the activity indicator, so the order of these calls is the
    // order on screen, following Stop.
    addButton(setup);
    addButton(whatsNew);
    addButton(faq);

    showHeaders_ = new QCheckBox(tr(GetUrlTexts::kShowHeadersLabel), this);
    showHeaders_->setToolTip(GetUrlTexts::kShowHeadersToolTip.toString());
    auto* row = new QHBoxLayout;
    row->addWidget(showHeaders_);
    row->addStretch(1);
    addRowBelowEntry(row);

    resultsPane()->setTabStopColumns(kTabStopColumns);
    // Added without stretch, so the bar leaves the spare height to the results pane.
    addAboveResults(makeProgressBar());

    registerControl(CGetURL::kSetupId, setup);
    registerControl(CGetURL::kWhatsNewId, whatsNew);
    registerControl(CGetURL::kFaqId, faq);
    registerControl(CGetURL::kShowHeadersId, showHeaders_);
    page.attachGetUrlView(this);

    connect(setup, &QPushButton::clicked, &page, &CGetURL::onSetup);
    connect(whatsNew, &QPushButton::clicked, &page, &CGetURL::onWhatsNew);
    connect(faq, &QPushButton::clicked, &page, &CGetURL::onFaq);
    connect(showHeaders_, &QCheckBox::toggled, &page, &CGetURL::setShowHeaders);
}

void GetUrlTabWidget::runSetupDialog(CGetURL& page)
{
    // One dialog at a time: a second request is ignored while the first is open.
    if (setupDialog_)
        return;
    auto* dialog = new CGetUrlSetupDialog(page, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The QPointer turns null when the dialog deletes itself on closing, which lets the next
    // request through.
    setupDialog_ = dialog;
    dialog->open();
}
