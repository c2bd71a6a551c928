/*
 * Stores a reference to the caller's settings, which must outlive the context, and takes over the
 * data folder's text.
 */
#include "app/AppContext.h"

AppContext::AppContext(SettingsStore& settings, QString dataFolder)
    : settings_(settings), dataFolder_(std::move(dataFolder))
{
}
