#include "ui/services/ChargenTabWidget.h"

#include "services/CChargen.h"
#include "ui/ResultsPaneWidget.h"
#include "ui/services/ProtocolButtons.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {
// Tab stops 16 quarter-widths of the dialog base unit apart: four characters.
constexpr int kTabStopColumns = 4;
} // namespace

ChargenTabWidget::ChargenTabWidget(CChargen& page, QWidget* parent) : ServiceTabWidget(page, parent)
{
    protocol_ = new ProtocolButtons(this);
    auto* row = new QHBoxLayout;
    row->addWidget(protocol_);
    addRowBelowEntry(row);

    resultsPane()->setTabStopColumns(kTabStopColumns);
    resultsPane()->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    registerControl(CChargen::kTcpId, protocol_->tcpButton());
    registerControl(CChargen::kUdpId, protocol_->udpButton());

    connect(protocol_, &ProtocolButtons::udpChosen, &page, &CChargen::setUdp);
    // A running session keeps the protocol it began with.
    connect(&page, &ServiceSession::animationRunning, protocol_, &QWidget::setDisabled);
}
