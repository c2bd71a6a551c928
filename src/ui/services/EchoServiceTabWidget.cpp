/*
 * Adds the protocol buttons, an input box and two captions to the common service tab. Each edit of
 * the input box is signalled to the page, as is a change of protocol. The input box copies its
 * font from the results pane, at construction and again through an event filter.
 */
#include "ui/services/EchoServiceTabWidget.h"

#include "services/CEcho.h"
#include "ui/ResultsPaneWidget.h"
#include "ui/services/ProtocolButtons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {
// Tab stops 16 quarter-widths of the dialog base unit apart: four characters.
constexpr int kTabStopColumns = 4;
} // namespace

EchoServiceTabWidget::EchoServiceTabWidget(CEcho& page, QWidget* parent) : ServiceTabWidget(page, parent)
{
    protocol_ = new ProtocolButtons(this);
    auto* row = new QHBoxLayout;
    row->addWidget(protocol_);
    addRowBelowEntry(row);

    input_ = new QPlainTextEdit(this);
    input_->setEnabled(false);
    addAboveResults(new QLabel(tr("Input text to send"), this));
    // Stretch 1 matches that of the results pane, so both boxes grow equally with the tab.
    addAboveResults(input_, 1);
    addAboveResults(new QLabel(tr("Echo response from target host"), this));

    resultsPane()->setTabStopColumns(kTabStopColumns);
    resultsPane()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The input box follows the results font, which the page gives the pane.
    input_->setFont(resultsPane()->font());
    // The copy above takes only the present font; the filter catches later changes.
    resultsPane()->installEventFilter(this);

    registerControl(CEcho::kInputId, input_);
    registerControl(CEcho::kTcpId, protocol_->tcpButton());
    registerControl(CEcho::kUdpId, protocol_->udpButton());

    connect(input_, &QPlainTextEdit::textChanged, &page, &CEcho::onInputChanged);
    connect(protocol_, &ProtocolButtons::udpChosen, &page, &CEcho::setUdp);
}

bool EchoServiceTabWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == resultsPane() && event->type() == QEvent::FontChange)
        input_->setFont(resultsPane()->font());
    // The font change is only observed here; the base class decides whether the event goes on to
    // the pane.
    return ServiceTabWidget::eventFilter(watched, event);
}
