#include "ui/icmp/ZodUdoreviTabWidget.h"

#include "icmp/CZodUdorevi.h"
#include "ui/ActivityIndicator.h"
#include "ui/CStaticLink.h"
#include "ui/HostComboBox.h"
#include "ui/ResultsPaneWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}
} // namespace

ZodUdoreviTabWidget::ZodUdoreviTabWidget(CZodUdorevi& page, QWidget* parent) : PageWidget(parent)
{
    const auto button = [this](int id, const QString& label, const char* toolTip) {
        auto* made = new QPushButton(label, this);
        made->setToolTip(text(toolTip));
        registerControl(id, made);
        return made;
    };
    const auto checkBox = [this](int id, const QString& label, const char* toolTip) {
        auto* made = new QCheckBox(label, this);
        made->setToolTip(text(toolTip));
        registerControl(id, made);
        return made;
    };

    start_ = new HostComboBox(this);
    end_ = new HostComboBox(this);
    registerControl(CZodUdorevi::kStartId, start_);
    registerControl(CZodUdorevi::kEndId, end_);
    QPushButton* startButton =
        button(CZodUdorevi::kStartButtonId, tr("Start"), ZodUdoreviTexts::kStartToolTip);
    startButton->setDefault(true);
    QPushButton* stop = button(CZodUdorevi::kStopId, tr("Stop"), ZodUdoreviTexts::kStopToolTip);
    QPushButton* setup = button(CZodUdorevi::kSetupId, tr("Setup..."), ZodUdoreviTexts::kSetupToolTip);
    QPushButton* verify =
        button(CZodUdorevi::kVerifyId, tr("Verify hosts file IPs"), ZodUdoreviTexts::kVerifyToolTip);
    QCheckBox* translate = checkBox(CZodUdorevi::kTranslateId, tr("Translate IPs to Host Names"),
                                    ZodUdoreviTexts::kTranslateToolTip);
    QCheckBox* ignore =
        checkBox(CZodUdorevi::kIgnoreGatewayId, tr("Ignore gateway/router responses (host/net unreachable)"),
                 ZodUdoreviTexts::kIgnoreToolTip);
    QCheckBox* add = checkBox(CZodUdorevi::kAddToHostsId, tr("Add responding IPs to hosts file"),
                              ZodUdoreviTexts::kAddToolTip);

    auto* activity = new ActivityIndicator(this);
    activity->setRunning(false);
    registerControl(CZodUdorevi::kAnimationId, activity);
    QWidget* helpLink = CStaticLink::makeHelpLink(page.helpUrl(), this);
    helpLink->setToolTip(text(ZodUdoreviTexts::kHelpToolTip));
    registerControl(CZodUdorevi::kHelpLinkId, helpLink);
    auto* status = new QLabel(this);
    registerControl(CZodUdorevi::kStatusId, status);
    resultsPane_ = new ResultsPaneWidget(this);
    registerControl(CZodUdorevi::kResultsId, resultsPane_);
    page.attachResultsView(resultsPane_);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Start IP"), this), 0, 0);
    grid->addWidget(new QLabel(tr("End IP"), this), 0, 1);
    grid->addWidget(helpLink, 0, 5, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(start_, 1, 0);
    grid->addWidget(end_, 1, 1);
    grid->addWidget(startButton, 1, 2);
    grid->addWidget(stop, 1, 3);
    grid->addWidget(setup, 1, 4);
    grid->addWidget(activity, 1, 5);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    auto* boxes = new QGridLayout;
    boxes->addWidget(translate, 0, 0);
    boxes->addWidget(add, 0, 1);
    boxes->addWidget(ignore, 1, 0, 1, 2);
    boxes->addWidget(verify, 0, 2, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(boxes);
    layout->addWidget(new QLabel(tr("Pings and Displays Responding Systems"), this));
    layout->addWidget(new QLabel(tr("Responding IP, Translated Name"), this));
    layout->addWidget(resultsPane_, 1);
    layout->addWidget(status);
    layout->addWidget(makeProgressBar());

    connect(startButton, &QPushButton::clicked, &page, &CZodUdorevi::onStart);
    connect(stop, &QPushButton::clicked, &page, &CZodUdorevi::onStop);
    connect(setup, &QPushButton::clicked, &page, &CZodUdorevi::onSetup);
    connect(verify, &QPushButton::clicked, &page, &CZodUdorevi::onVerify);
    connect(translate, &QCheckBox::toggled, &page, &CZodUdorevi::onTranslateToggled);
    connect(ignore, &QCheckBox::toggled, &page, &CZodUdorevi::onIgnoreGatewayToggled);
    connect(add, &QCheckBox::toggled, &page, &CZodUdorevi::onAddToHostsToggled);
    connect(&page, &CZodUdorevi::hostHistoryChanged, start_, &HostComboBox::showHistory);
    connect(&page, &CZodUdorevi::endHistoryChanged, end_, &HostComboBox::showHistory);
    connect(&page, &CZodUdorevi::animationRunning, activity, &ActivityIndicator::setRunning);
    page.attachZodView(this);
}

void ZodUdoreviTabWidget::setChecked(int controlId, bool checked)
{
    showChecked(controlId, checked);
}

void ZodUdoreviTabWidget::runSetupDialog(const ZodUdoreviSetup& values,
                                         std::function<void(std::optional<ZodUdoreviSetup>)> done)
{
    // One dialog at a time: a request made while one exists is dropped, and its `done` is not
    // called.
    if (setupDialog_)
        return;
    setupDialog_ = new CZodUdoreviSetupDialog(values, this);
    // The dialog deletes itself after closing, which also resets the QPointer and allows the next
    // request.
    setupDialog_->setAttribute(Qt::WA_DeleteOnClose);
    CZodUdoreviSetupDialog* dialog = setupDialog_.data();
    // The dialog itself emits this signal and its deletion is deferred, so the captured pointer is
    // still valid here. The values are copied out on OK; any other result passes nullopt.
    connect(dialog, &QDialog::finished, this, [dialog, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? std::optional<ZodUdoreviSetup>(dialog->values()) : std::nullopt);
    });
    // Returns at once; the outcome arrives later through `done`.
    dialog->open();
}
