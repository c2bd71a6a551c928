#include "ui/services/ProtocolButtons.h"

#include "services/ServiceTexts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>

ProtocolButtons::ProtocolButtons(QWidget* parent) : QWidget(parent)
{
    tcp_ = new QRadioButton(tr("TCP"), this);
    tcp_->setToolTip(ServiceTexts::kTcpToolTip.toString());
    tcp_->setChecked(true);
    udp_ = new QRadioButton(tr("UDP"), this);
    udp_->setToolTip(ServiceTexts::kUdpToolTip.toString());
    auto* group = new QButtonGroup(this);
    group->addButton(tcp_);
    group->addButton(udp_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tcp_);
    layout->addWidget(udp_);
    layout->addStretch(1);

    // One of the pair is checked at any time, so the UDP button's state is the choice.
    connect(udp_, &QRadioButton::toggled, this, &ProtocolButtons::udpChosen);
}

void ProtocolButtons::setUdp(bool udp)
{
    // The page's own choice is shown, not reported back to it.
    const QSignalBlocker quietTcp(tcp_);
    const QSignalBlocker quietUdp(udp_);
    (udp ? udp_ : tcp_)->setChecked(true);
}
