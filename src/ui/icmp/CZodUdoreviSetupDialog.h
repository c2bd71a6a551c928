#pragma once

#include "icmp/ZodUdoreviSetup.h"
#include "icmp/ZodUdoreviTexts.h"
#include "ui/icmp/EchoSetupDialog.h"

// The "ZodUdorevi Setup" dialog: time-out, TTL, packet length, retries and
// Don't Fragment of a scan.
class CZodUdoreviSetupDialog : public EchoSetupDialog<ZodUdoreviSetup> {
    Q_OBJECT
public:
    explicit CZodUdoreviSetupDialog(const ZodUdoreviSetup& values, QWidget* parent = nullptr)
        : EchoSetupDialog(values, QCoreApplication::translate("CZodUdoreviSetupDialog", "ZodUdorevi Setup"),
                          QString::fromLatin1(ZodUdoreviTexts::kCaption), parent)
    {
    }
};
