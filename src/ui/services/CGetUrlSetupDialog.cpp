/*
 * Edits the proxy access and the redirect switch of a CGetURL page directly. The controls start
 * from the page's present values, and on OK checkSetup() judges the entered texts before anything
 * is written back, so a refusal or Cancel leaves the page as it was. The dialog holds a reference
 * to the page, which therefore has to outlive it.
 */
#include "ui/services/CGetUrlSetupDialog.h"

#include "services/CGetURL.h"
#include "services/GetUrlTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

CGetUrlSetupDialog::CGetUrlSetupDialog(CGetURL& page, QWidget* parent) : QDialog(parent), page_(page)
{
    setWindowTitle(QString::fromLatin1(GetUrlTexts::kSetupCaption));

    auto* group = new QGroupBox(tr(GetUrlTexts::kAccessTypes), this);
    // Both buttons have the group box as parent, which makes them exclude each other.
    direct_ = new QRadioButton(tr(GetUrlTexts::kDirectLabel), group);
    direct_->setObjectName(QString::number(kDirectId));
    proxy_ = new QRadioButton(tr(GetUrlTexts::kProxyLabel), group);
    proxy_->setObjectName(QString::number(kProxyId));
    (page.accessType() == 1 ? proxy_ : direct_)->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(direct_);
    groupLayout->addWidget(proxy_);

    proxyHost_ = new QLineEdit(page.proxyHost(), this);
    proxyHost_->setObjectName(QString::number(kProxyHostId));
    proxyPort_ = new QLineEdit(QString::number(page.proxyPort()), this);
    proxyPort_->setObjectName(QString::number(kProxyPortId));

    auto* form = new QFormLayout;
    form->addRow(tr(GetUrlTexts::kProxyHostLabel), proxyHost_);
    // The empty label puts the example in the field column, right below the entry it explains.
    form->addRow(QString(), new QLabel(tr(GetUrlTexts::kProxyHostExample), this));
    form->addRow(tr(GetUrlTexts::kProxyPortLabel), proxyPort_);
    form->addRow(QString(), new QLabel(tr(GetUrlTexts::kProxyPortExample), this));

    followRedirects_ = new QCheckBox(tr(GetUrlTexts::kFollowRedirectsLabel), this);
    followRedirects_->setObjectName(QString::number(kFollowRedirectsId));
    followRedirects_->setChecked(page.followRedirects());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGetUrlSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGetUrlSetupDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addWidget(followRedirects_);
    layout->addWidget(buttons);
}

void CGetUrlSetupDialog::accept()
{
    // Uses the same coding as the constructor, where 1 selects the proxy and any other value shows
    // as direct.
    const int accessType = proxy_->isChecked() ? 1 : 0;
    // The port goes in as text, so it can be judged before it is converted.
    const QString refusal = CGetURL::checkSetup(accessType, proxyHost_->text(), proxyPort_->text());
    if (refusal.isEmpty()) {
        // Has to stay behind the check, because the conversion reports nothing: text that is no
        // number gives 0, and the cast keeps the low 16 bits, so 65537 would become 1. Host and
        // port are written for direct access too.
        page_.applySetup(accessType, proxyHost_->text(),
                         static_cast<quint16>(proxyPort_->text().trimmed().toUInt()));
        page_.setFollowRedirects(followRedirects_->isChecked());
        QDialog::accept();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(), refusal, QMessageBox::Ok, this);
    // The box is opened without waiting and no pointer to it is kept, so it deletes itself on
    // closing while the setup dialog stays open with the entries as typed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
