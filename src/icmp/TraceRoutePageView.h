#pragma once

#include "icmp/TraceSetup.h"

#include <functional>
#include <optional>

class QFont;

// What the Trace Route tab needs of its widget beyond the text controls of
// PageView: the check box and radio buttons, the two views and the setup dialog.
class TraceRoutePageView {
public:
    virtual ~TraceRoutePageView() = default;

    virtual void setChecked(int controlId, bool checked) = 0;
    // The list view and the summary pane, or the results pane alone.
    virtual void showListView(bool listView) = 0;
    virtual void setListFont(const QFont& font) = 0;
    // Opens the "TraceRoute Setup" dialog and returns at once; `done` gets the
    // values on OK, nullopt on Cancel, and never once the view has gone. The
    // dialog refuses entries with TraceSetup::accept().
    virtual void runSetupDialog(const TraceSetup& values,
                                std::function<void(std::optional<TraceSetup>)> done) = 0;
};
