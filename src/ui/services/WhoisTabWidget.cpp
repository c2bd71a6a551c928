/*
 * Builds the Whois tab and connects it to its CWhois page in both directions: button clicks call
 * the page's slots, and the page's signals drive the host history and the activity indicator. The
 * page also receives this widget as its view, through which it asks for the setup and response
 * dialogs. Neither dialog blocks the caller. The outcome arrives later through the `done`
 * callback, as an empty optional if the user did not accept. A guarded pointer to each dialog
 * tells whether one is still there.
 */
#include "ui/services/WhoisTabWidget.h"

#include "services/CWhois.h"
#include "services/WhoisTexts.h"
#include "ui/ActivityIndicator.h"
#include "ui/CStaticLink.h"
#include "ui/RichResultsPaneWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WhoisTabWidget::WhoisTabWidget(CWhois& page, QWidget* parent) : PageWidget(parent)
{
    auto* prompt = new QLabel(tr(WhoisTexts::kPrompt), this);
    queryEntry_ = new HostComboBox(this);

    auto* query = new QPushButton(tr("Query"), this);
    query->setToolTip(WhoisTexts::kQueryToolTip.toString());
    query->setDefault(true);
    auto* stop = new QPushButton(tr("Stop"), this);
    stop->setToolTip(ServiceTexts::kStopToolTip.toString());
    auto* setup = new QPushButton(tr("Setup..."), this);
    setup->setToolTip(WhoisTexts::kSetupToolTip.toString());
    auto* enumHosts = new QPushButton(tr("Enum Hosts"), this);
    enumHosts->setToolTip(WhoisTexts::kEnumToolTip.toString());

    activity_ = new ActivityIndicator(this);
    activity_->setRunning(false);
    auto* help = CStaticLink::makeHelpLink(page.helpUrl(), this);
    auto* status = new QLabel(this);
    auto* proxyLabel = new QLabel(this);

    resultsPane_ = new RichResultsPaneWidget(this);
    // Long record lines wrap, so the pane needs no horizontal scrolling.
    resultsPane_->setLineWrapMode(QTextEdit::WidgetWidth);
    resultsPane_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The face colour of the buttons, as the Name Server Lookup pane has.
    QPalette panePalette = resultsPane_->palette();
    // Base is the role a text edit paints its background with. The colour is read once, here, so a
    // later palette change of the tab does not reach the pane.
    panePalette.setColor(QPalette::Base, palette().color(QPalette::Button));
    resultsPane_->setPalette(panePalette);

    auto* grid = new QGridLayout;
    grid->addWidget(prompt, 0, 0, 1, 5);
    grid->addWidget(help, 0, 5, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(queryEntry_, 1, 0);
    grid->addWidget(query, 1, 1);
    grid->addWidget(stop, 1, 2);
    grid->addWidget(setup, 1, 3);
    grid->addWidget(enumHosts, 1, 4);
    grid->addWidget(activity_, 1, 5);
    grid->addWidget(status, 2, 0, 1, 3);
    grid->addWidget(proxyLabel, 2, 3, 1, 3, Qt::AlignRight);
    // Only the entry's column stretches: extra width goes to the query, and the buttons keep their
    // size.
    grid->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(resultsPane_, 1);

    registerControl(CWhois::kQueryId, queryEntry_);
    registerControl(CWhois::kQueryButtonId, query);
    registerControl(ServiceSession::kStopControlId, stop);
    registerControl(CWhois::kSetupId, setup);
    registerControl(CWhois::kEnumHostsId, enumHosts);
    registerControl(CWhois::kStatusId, status);
    registerControl(CWhois::kProxyLabelId, proxyLabel);
    registerControl(CWhois::kAnimationId, activity_);
    registerControl(CWhois::kHelpLinkId, help);
    registerControl(CWhois::kResultsId, resultsPane_);
    page.attachResultsView(resultsPane_);
    page.attachWhoisView(this);

    connect(query, &QPushButton::clicked, &page, &CWhois::onCommand);
    connect(stop, &QPushButton::clicked, &page, &CWhois::onStop);
    connect(setup, &QPushButton::clicked, &page, &CWhois::onSetup);
    connect(enumHosts, &QPushButton::clicked, &page, &CWhois::onEnumHosts);
    connect(&page, &CWhois::hostHistoryChanged, queryEntry_, &HostComboBox::showHistory);
    connect(&page, &CWhois::animationRunning, activity_, &ActivityIndicator::setRunning);
}

void WhoisTabWidget::runSetupDialog(const WhoisSetup& values, const QStringList& serverChoices,
                                    const QStringList& proxyChoices,
                                    std::function<std::optional<Refusal>(WhoisSetup&)> check,
                                    std::function<void(std::optional<WhoisSetup>)> done)
{
    // A request made while the dialog is open is dropped, and its `done` is not called.
    if (setupDialog_)
        return;
    auto* dialog = new CWhoisSetupDialog(values, serverChoices, proxyChoices, std::move(check), this);
    // Deletion on close waits for the event loop, so the finished handler can still read the
    // dialog's values. Once the dialog is gone, setupDialog_ becomes null by itself and the next
    // request gets through.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [dialog, done](int result) {
        done(result == QDialog::Accepted ? std::optional<WhoisSetup>(dialog->values()) : std::nullopt);
    });
    setupDialog_ = dialog;
    // Returns at once; `done` runs when the user closes the dialog.
    dialog->open();
}

// Unlike the setup dialog, a new question replaces an open one. Rejecting the old dialog emits its
// finished signal at once, so the earlier `done` gets an empty optional before the new dialog is
// created.
void WhoisTabWidget::runResponseDialog(std::function<QString(const QString&)> refusal,
                                       std::function<void(std::optional<QString>)> done)
{
    // A question of an earlier session still open goes unanswered.
    if (responseDialog_)
        responseDialog_->reject();
    auto* dialog = new CWhoisResponseDialog(std::move(refusal), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [dialog, done](int result) {
        done(result == QDialog::Accepted ? std::optional<QString>(dialog->response()) : std::nullopt);
    });
    // The replaced dialog may still await its deferred deletion. The pointer follows the new
    // dialog from here on, so that deletion does not clear it.
    responseDialog_ = dialog;
    dialog->open();
}
