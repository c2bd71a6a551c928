#pragma once

#include "icmp/TraceSetup.h"
#include "icmp/TraceTexts.h"
#include "ui/icmp/EchoSetupDialog.h"

// The "TraceRoute Setup" dialog: the trace's pacing, packet and hop values.
class CTraceSetupDialog : public EchoSetupDialog<TraceSetup> {
    Q_OBJECT
public:
    explicit CTraceSetupDialog(const TraceSetup& values, QWidget* parent = nullptr)
        : EchoSetupDialog(values, QCoreApplication::translate("CTraceSetupDialog", "TraceRoute Setup"),
                          QString::fromLatin1(TraceTexts::kCaption), parent)
    {
    }
};
