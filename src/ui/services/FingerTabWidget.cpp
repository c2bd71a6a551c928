/*
 * Extends the common service tab with a Setup button, a verbose box and a proxy label, and opens
 * the setup dialog for the page. The page gets the extra controls by id and this object as its
 * finger view; clicks go to the page, which can call back through runSetupDialog().
 */
#include "ui/services/FingerTabWidget.h"

#include "services/CFingerClient.h"
#include "services/FingerTexts.h"
#include "ui/ResultsPaneWidget.h"
#include "ui/services/CFingerSetupDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FingerTabWidget::FingerTabWidget(CFingerClient& page, QWidget* parent)
    : ServiceTabWidget(page, tr(FingerTexts::kPrompt), tr(FingerTexts::kExample), parent)
{
    auto* setup = new QPushButton(tr(FingerTexts::kSetupLabel), this);
    setup->setToolTip(FingerTexts::kSetupToolTip.toString());
    addButton(setup);

    verbose_ = new QCheckBox(tr(FingerTexts::kVerboseLabel), this);
    verbose_->setToolTip(FingerTexts::kVerboseToolTip.toString());
    auto* proxyLabel = new QLabel(this);
    auto* row = new QHBoxLayout;
    row->addWidget(verbose_);
    row->addStretch(1);
    row->addWidget(proxyLabel);
    addRowBelowEntry(row);

    resultsPane()->setTabStopColumns(kTabStopColumns);

    registerControl(CFingerClient::kSetupId, setup);
    registerControl(CFingerClient::kVerboseId, verbose_);
    registerControl(CFingerClient::kProxyLabelId, proxyLabel);
    page.attachFingerView(this);

    connect(setup, &QPushButton::clicked, &page, &CFingerClient::onSetup);
    connect(verbose_, &QCheckBox::toggled, &page, &CFingerClient::setVerbose);
}

// Returns at once; the outcome arrives later through done. `setup` is held by reference and must
// live until the dialog is gone.
void FingerTabWidget::runSetupDialog(FingerSetup& setup, std::function<void(bool accepted)> done)
{
    // A request made while a dialog exists is dropped, and its done is not called.
    if (setupDialog_)
        return;
    auto* dialog = new CFingerSetupDialog(setup, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished() comes for OK and Cancel alike, so done runs with false after a cancel.
    connect(dialog, &QDialog::finished, this,
            [done = std::move(done)](int result) { done(result == QDialog::Accepted); });
    setupDialog_ = dialog;
    dialog->open();
}
