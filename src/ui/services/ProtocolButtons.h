#pragma once

#include <QWidget>

class QRadioButton;

// The TCP and UDP radio buttons of a tab that speaks its protocol over either.
class ProtocolButtons : public QWidget {
    Q_OBJECT
public:
    explicit ProtocolButtons(QWidget* parent = nullptr);

    QRadioButton* tcpButton() const { return tcp_; }
    QRadioButton* udpButton() const { return udp_; }
    void setUdp(bool udp);

signals:
    // The user chose the other protocol.
    void udpChosen(bool udp);

private:
    QRadioButton* tcp_;
    QRadioButton* udp_;
};
