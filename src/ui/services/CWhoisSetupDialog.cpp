/*
 * Lets the user edit the whois server, the proxy and the referral choice, and lets the result out
 * only after a check has passed it. The constructor fills the widgets from a copy of the given
 * values. On OK, accept() gathers the widgets into a fresh copy and gives it to the check
 * callback: a refusal opens a message box over the still open dialog, otherwise the copy replaces
 * values_ and the dialog closes. Until then values_ holds what the dialog was opened with.
 */
#include "ui/services/CWhoisSetupDialog.h"

#include "services/CWhois.h"
#include "services/WhoisServerList.h"
#include "services/WhoisTexts.h"
#include "ui/HostComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {
// Relies on HostComboBox being editable: lineEdit() would be null otherwise, and a text missing
// from the choices could not be shown.
QComboBox* makeHostList(const QStringList& choices, const QString& text, int controlId, QWidget* parent)
{
    auto* box = new HostComboBox(parent);
    box->setObjectName(QString::number(controlId));
    box->lineEdit()->setMaxLength(CWhois::kMaxServerLength);
    box->addItems(choices);
    // Set after the items, because an empty combo box makes the first item added to it the current
    // one.
    box->setCurrentText(text);
    return box;
}
} // namespace

CWhoisSetupDialog::CWhoisSetupDialog(const WhoisSetup& values, const QStringList& serverChoices,
                                     const QStringList& proxyChoices, Check check, QWidget* parent)
    : QDialog(parent), values_(values), check_(std::move(check))
{
    setWindowTitle(tr(WhoisTexts::kSetupTitle));
    server_ = makeHostList(serverChoices, values.whoisHost, CWhois::kServerEntryId, this);
    // The shipped servers tell what they answer for.
    for (const WhoisServerList::Server& known : WhoisServerList::wellKnown()) {
        // MatchFixedString compares the whole text without regard to case. A known server that is
        // not among the choices gives -1 and gets no tooltip.
        const int index = server_->findText(QString::fromLatin1(known.host), Qt::MatchFixedString);
        if (index >= 0)
            server_->setItemData(index, QString::fromUtf8(known.holds), Qt::ToolTipRole);
    }
    useProxy_ = new QCheckBox(tr(WhoisTexts::kUseProxyLabel), this);
    useProxy_->setObjectName(QString::number(CWhois::kUseProxyId));
    useProxy_->setChecked(values.useProxy);
    proxy_ = makeHostList(proxyChoices, values.proxyHost, CWhois::kProxyEntryId, this);
    // toggled() fires only on a change, so the state at opening has to be set by hand.
    proxy_->setEnabled(values.useProxy);
    connect(useProxy_, &QCheckBox::toggled, proxy_, &QWidget::setEnabled);
    followReferrals_ = new QCheckBox(tr(WhoisTexts::kFollowReferralsLabel), this);
    followReferrals_->setObjectName(QString::number(CWhois::kFollowReferralsId));
    followReferrals_->setChecked(values.followReferrals);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWhoisSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWhoisSetupDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr(WhoisTexts::kServerLabel), this));
    layout->addWidget(server_);
    layout->addWidget(new QLabel(tr(WhoisTexts::kEnumHint), this));
    layout->addWidget(useProxy_);
    layout->addWidget(new QLabel(tr(WhoisTexts::kProxyLabel), this));
    layout->addWidget(proxy_);
    layout->addWidget(followReferrals_);
    layout->addWidget(buttons);
}

void CWhoisSetupDialog::accept()
{
    // Starting from values_ keeps any setting that has no widget here.
    WhoisSetup entered = values_;
    entered.whoisHost = server_->currentText();
    entered.proxyHost = proxy_->currentText();
    entered.useProxy = useProxy_->isChecked();
    entered.followReferrals = followReferrals_->isChecked();
    const std::optional<WhoisPageView::Refusal> refusal = check_(entered);
    // The check takes the values by reference and may rewrite them, so the host names go back into
    // the boxes whether it passed or refused.
    server_->setCurrentText(entered.whoisHost);
    proxy_->setCurrentText(entered.proxyHost);
    if (refusal) {
        auto* box = new QMessageBox(QMessageBox::Critical, tr(WhoisTexts::kSetupCaption), refusal->text,
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Any control id other than the proxy entry's sends the focus to the server entry.
        QComboBox* wrong = refusal->focusControlId == CWhois::kProxyEntryId ? proxy_ : server_;
        // The focus moves once the message box has closed; with the combo box as context, the
        // lambda is dropped if that box is destroyed first.
        connect(box, &QMessageBox::finished, wrong, [wrong] { wrong->setFocus(); });
        box->open();
        return;
    }
    values_ = entered;
    QDialog::accept();
}
