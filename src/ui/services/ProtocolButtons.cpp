/*
 * Offers TCP and UDP as an exclusive choice, with TCP checked at first, and tells listeners of the
 * user's clicks through udpChosen().
 */
#include "ui/services/ProtocolButtons.h"

#include "services/ServiceTexts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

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

    // clicked() rather than toggled(): setUdp() moves the mark without a signal, so a choice made
    // by code is not reported as the user's. A click on the button already checked is reported
    // again.
    connect(udp_, &QRadioButton::clicked, this, [this] { emit udpChosen(true); });
    connect(tcp_, &QRadioButton::clicked, this, [this] { emit udpChosen(false); });
}

void ProtocolButtons::setUdp(bool udp)
{
    (udp ? udp_ : tcp_)->setChecked(true);
}
