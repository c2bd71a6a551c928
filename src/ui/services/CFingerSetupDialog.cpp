/*
 * Shows the proxy settings of a FingerSetup and, on OK, passes the entered host and switch to its
 * accept(), which answers with an empty string or the text of a refusal. An empty answer closes
 * the dialog; a refusal opens a message box whose closing leads back to the host entry.
 */
#include "ui/services/CFingerSetupDialog.h"

#include "services/FingerSetup.h"
#include "services/FingerTexts.h"
#include "ui/HostComboBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

CFingerSetupDialog::CFingerSetupDialog(FingerSetup& setup, QWidget* parent) : QDialog(parent), setup_(setup)
{
    setWindowTitle(QString::fromLatin1(FingerTexts::kSetupCaption));

    useProxy_ = new QCheckBox(tr(FingerTexts::kUseProxyLabel), this);
    useProxy_->setObjectName(QString::number(FingerSetup::kUseProxyId));
    useProxy_->setChecked(setup.useProxy());

    proxyHost_ = new HostComboBox(this);
    proxyHost_->setObjectName(QString::number(FingerSetup::kProxyHostId));
    proxyHost_->showHistory(setup.history().entries());
    // Set after the history is filled in, so the stored host is what the entry finally shows.
    proxyHost_->setEditText(setup.proxyHost());
    // toggled reports changes only, so the initial state has to be set by hand.
    proxyHost_->setEnabled(setup.useProxy());
    connect(useProxy_, &QCheckBox::toggled, proxyHost_, &QWidget::setEnabled);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFingerSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFingerSetupDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr(FingerTexts::kSetupHeading), this));
    layout->addWidget(useProxy_);
    layout->addWidget(new QLabel(tr(FingerTexts::kProxyHostLabel), this));
    layout->addWidget(proxyHost_);
    layout->addWidget(buttons);
}

void CFingerSetupDialog::accept()
{
    // The host is passed even when the proxy is switched off; a disabled entry keeps its text.
    const QString refusal = setup_.accept(proxyHost_->currentText(), useProxy_->isChecked());
    if (refusal.isEmpty()) {
        QDialog::accept();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(), refusal, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Runs when the message is closed, since the box holds the focus until then. With the text
    // selected, typing replaces the refused host.
    connect(box, &QMessageBox::finished, proxyHost_, [entry = proxyHost_] {
        entry->setFocus();
        entry->lineEdit()->selectAll();
    });
    box->open();
}
