#pragma once

#include "ui/services/ServiceTabWidget.h"

class CEcho;
class ProtocolButtons;
class QPlainTextEdit;

// The Echo tab's widget: the service tab's controls with the protocol buttons,
// the input box whose every change is sent, and the response box.
class EchoServiceTabWidget : public ServiceTabWidget {
    Q_OBJECT
public:
    explicit EchoServiceTabWidget(CEcho& page, QWidget* parent = nullptr);

    ProtocolButtons* protocolButtons() const { return protocol_; }
    QPlainTextEdit* inputBox() const { return input_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProtocolButtons* protocol_;
    QPlainTextEdit* input_;
};
