#pragma once

#include "icmp/ZodUdoreviSetup.h"

#include <functional>
#include <optional>

// What the ZodUdorevi tab needs of its widget beyond the text controls of
// PageView: its three check boxes and the Setup dialog.
class ZodUdoreviPageView {
public:
    virtual ~ZodUdoreviPageView() = default;

    virtual void setChecked(int controlId, bool checked) = 0;
    // Opens the "ZodUdorevi Setup" dialog and returns at once; `done` gets the
    // values on OK, nullopt on Cancel, and never once the view has gone. The
    // dialog refuses entries with ZodUdoreviSetup::accept().
    virtual void runSetupDialog(const ZodUdoreviSetup& values,
                                std::function<void(std::optional<ZodUdoreviSetup>)> done) = 0;
};
