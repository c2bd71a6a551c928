#pragma once

#include "ui/services/ServiceTabWidget.h"

class CChargen;
class ProtocolButtons;

// The Character Generator tab's widget: the service tab's controls with the
// protocol buttons, which are locked while a session runs.
class ChargenTabWidget : public ServiceTabWidget {
    Q_OBJECT
public:
    explicit ChargenTabWidget(CChargen& page, QWidget* parent = nullptr);

    ProtocolButtons* protocolButtons() const { return protocol_; }

private:
    ProtocolButtons* protocol_;
};
