/*
 * Lends the settings store this object's write reporter, and takes it back on destruction.
 */
#include "app/AppContext.h"

#include "app/SettingsStore.h"

AppContext::AppContext(SettingsStore& settings, QString dataFolder)
    : settings_(settings), dataFolder_(std::move(dataFolder))
{
    settings_.setWriteReporter(&writeReporter);
}

AppContext::~AppContext()
{
    settings_.setWriteReporter(nullptr);
}
