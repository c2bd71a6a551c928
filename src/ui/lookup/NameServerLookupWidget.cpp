/*
 * Lays out the name server lookup page and wires it to its CGetHostName object. Clicks go to the
 * page's slots, and the page answers through signals that show the banner, run the animation and
 * refresh the host history. Controls are registered by id, and the page also gets the results pane
 * and this widget as its views. runSetupDialog() opens the advanced options without blocking and
 * reports the outcome through a callback.
 */
#include "ui/lookup/NameServerLookupWidget.h"

#include "lookup/CGetHostName.h"
#include "ui/ActivityIndicator.h"
#include "ui/CStaticLink.h"
#include "ui/RichResultsPaneWidget.h"
#include "ui/lookup/CAdvQueryOptionsDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kBannerHeight = 56;

// The height is fixed, so the gradient strip does not grow with the window; the style rule gives
// the label its own colours whatever the palette.
QLabel* makeBanner(QWidget* parent)
{
    auto* banner = new QLabel(QObject::tr("Lanterna  \u00b7  Name Server Lookup"), parent);
    banner->setAlignment(Qt::AlignCenter);
    banner->setFixedHeight(kBannerHeight);
    banner->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 16px; border-radius: 4px;"
                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                       " stop:0 #0b3d91, stop:0.5 #1f7a8c, stop:1 #e0a800); }"));
    return banner;
}
} // namespace

NameServerLookupWidget::NameServerLookupWidget(CGetHostName& page, QWidget* parent)
    : PageWidget(parent), host_(new HostComboBox(this)), pane_(new RichResultsPaneWidget(this)),
      banner_(makeBanner(this)), animation_(new ActivityIndicator(this)),
      helpLink_(CStaticLink::makeHelpLink(page.helpUrl(), this))
{
    using Text = CGetHostName::Text;

    // No length limit on the entry: it would cut a paste silently, where the
    // page refuses an over-long entry with a message.
    host_->setMinimumWidth(280);
    registerControl(CGetHostName::HostCombo, host_);

    auto* status = new QLabel(tr(Text::kReadyInitial), this);
    registerControl(CGetHostName::Status, status);
    registerControl(CGetHostName::Animation, animation_);
    registerControl(CGetHostName::Banner, banner_);

    // Works on a copy of the pane's palette and replaces only the background, which takes this
    // widget's button colour.
    QPalette panePalette = pane_->palette();
    panePalette.setColor(QPalette::Base, palette().color(QPalette::Button));
    pane_->setPalette(panePalette);
    page.attachResultsView(pane_);
    page.attachLookupView(this);

    registerControl(CGetHostName::HelpLink, helpLink_);

    auto* entry = new QVBoxLayout;
    entry->addWidget(new QLabel(tr("Enter Host Name or IP Address"), this));
    entry->addWidget(new QLabel(tr(kExampleHost), this));
    entry->addWidget(host_);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(animation_);
    // The status text takes the spare width, which pushes the help link to the right edge.
    statusRow->addWidget(status, 1);
    statusRow->addWidget(helpLink_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(createButtons(page));
    layout->addLayout(statusRow);
    // The pane alone has a stretch factor, so it takes the spare height, including what the banner
    // gives up when hidden.
    layout->addWidget(pane_, 1);
    layout->addWidget(banner_);

    // The page never touches these widgets in the connections below; it emits a signal and the
    // widget's own slot does the work.
    connect(&page, &CGetHostName::bannerChanged, banner_, &QWidget::setVisible);
    connect(&page, &CGetHostName::animationChanged, animation_, &ActivityIndicator::setRunning);
    connect(&page, &ToolPage::hostHistoryChanged, host_, &HostComboBox::showHistory);
}

// Creates and registers the buttons first and connects them afterwards, looking each up by its id.
QWidget* NameServerLookupWidget::createButtons(CGetHostName& page)
{
    using Text = CGetHostName::Text;
    struct Button {
        int id;
        const char* caption;
        const char* toolTip;
    };
    // The order here is the order on screen. A new button needs an entry here and one in the
    // commands below, or it will show but do nothing.
    static constexpr Button kButtons[] = {
        {CGetHostName::SimpleQuery, "Simple Query", Text::kSimpleQueryTip},
        {CGetHostName::Stop, "Stop", Text::kStopTip},
        {CGetHostName::AdvQuerySetup, " A Q Setup...", Text::kAdvQuerySetupTip},
        {CGetHostName::AdvQuery, "Adv Query", Text::kAdvQueryTip},
        {CGetHostName::ListDomain, "List Domain", Text::kListDomainTip},
    };
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const Button& entry : kButtons) {
        auto* button = new QPushButton(tr(entry.caption), row);
        button->setToolTip(tr(entry.toolTip));
        registerControl(entry.id, button);
        layout->addWidget(button);
    }
    layout->addStretch(1);

    // The lookup works only after the loop above has registered the button. The cast is unchecked
    // and relies on that loop having made a QPushButton for this id.
    auto* simpleQuery = static_cast<QPushButton*>(control(CGetHostName::SimpleQuery));
    simpleQuery->setDefault(true);
    connect(simpleQuery, &QPushButton::clicked, &page, &CGetHostName::simpleQuery);
    const std::pair<int, void (CGetHostName::*)()> commands[] = {
        {CGetHostName::Stop, &CGetHostName::stop},
        {CGetHostName::AdvQuerySetup, &CGetHostName::advancedQuerySetup},
        {CGetHostName::AdvQuery, &CGetHostName::advancedQuery},
        {CGetHostName::ListDomain, &CGetHostName::listDomain},
    };
    for (const auto& [id, command] : commands)
        connect(static_cast<QPushButton*>(control(id)), &QPushButton::clicked, &page, command);
    return row;
}

void NameServerLookupWidget::runSetupDialog(const ResolverSetup& values, const QStringList& currentServers,
                                            const QStringList& rootServers,
                                            std::function<void(std::optional<ResolverSetup>)> done)
{
    // One setup dialog at a time: a further request is dropped, and its callback is not called.
    if (setupDialog_)
        return;
    auto* dialog = new CAdvQueryOptionsDialog(values, currentServers, rootServers, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The callback is copied into the handler because this method returns before the user has
    // decided. It gets the entered values after OK and nullopt after Cancel. The dialog can still
    // be read here, since deletion on close is deferred until control is back in the event loop.
    connect(dialog, &QDialog::finished, this, [dialog, done](int result) {
        done(result == QDialog::Accepted ? std::optional<ResolverSetup>(dialog->values()) : std::nullopt);
    });
    setupDialog_ = dialog;
    dialog->open();
}
