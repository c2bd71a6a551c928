#include "ui/icmp/PingTabWidget.h"

#include "icmp/CPing.h"
#include "icmp/PingTexts.h"
#include "icmp/TextEditorCommand.h"
#include "ui/icmp/PingGraphWidget.h"

PingTabWidget::PingTabWidget(CPing& page, QWidget* parent)
    : EchoTabWidget(page, page.table(),
                    {tr("Ping"), QString::fromLatin1(PingTexts::kPingToolTip),
                     QString::fromLatin1(PingTexts::kStopToolTip),
                     QString::fromLatin1(PingTexts::kSetupToolTip)},
                    parent),
      page_(page), launcher_(TextEditorCommand::start)
{
    QCheckBox* autoPing = addCheckBox(tr("AutoPing"));
    autoPing->setToolTip(QString::fromLatin1(PingTexts::kAutoPingToolTip));
    registerControl(CPing::kAutoPingId, autoPing);
    connect(autoPing, &QCheckBox::toggled, &page, &CPing::onAutoPingToggled);
    graph_ = new PingGraphWidget(
        page.graph(), [&page] { return page.setup().autoPingPercentThreshold; }, this);
    QRadioButton* graphButton = addView(tr("Graph View"), graph_);
    registerControl(CPing::kGraphViewId, graphButton);
    connect(graphButton, &QRadioButton::toggled, &page, [&page](bool checked) {
        if (checked)
            page.onViewType(CPing::ViewType::Graph);
    });
    connect(&page, &CPing::setFinished, graph_, &PingGraphWidget::onSetAdded);
    bindPage(page, CPing::kPingId, &CPing::onPing);
    page.attachPingView(this);
}

void PingTabWidget::runSetupDialog(const PingSetup& values,
                                   std::function<void(std::optional<PingSetup>)> done)
{
    // While a dialog is open, a further request is dropped and its `done` is not called.
    if (setupDialog_)
        return;
    setupDialog_ = new CPingSetupDialog(
        values, [this] { page_.onEditAutoPingLog(); }, this);
    openSetupDialog(setupDialog_.data(), std::move(done));
}

bool PingTabWidget::openTextEditor(const QString& filePath)
{
    return launcher_(TextEditorCommand::forFile(filePath), filePath);
}
