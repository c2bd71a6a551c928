#pragma once

#include "lookup/ResolverSetup.h"

#include <QStringList>
#include <functional>
#include <optional>

// What the Name Server Lookup tab needs of its widget beyond PageView: the
// Advanced Query Options dialog.
class LookupPageView {
public:
    virtual ~LookupPageView() = default;

    // Opens the dialog with the two server lists (newest first) and returns at
    // once; `done` gets the accepted values (ResolverSetup::accept() has
    // passed) on OK, nullopt on Cancel, and never once the view has gone.
    virtual void runSetupDialog(const ResolverSetup& values, const QStringList& currentServers,
                                const QStringList& rootServers,
                                std::function<void(std::optional<ResolverSetup>)> done) = 0;
};
