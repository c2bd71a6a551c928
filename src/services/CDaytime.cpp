/*
 * Supplies the values that make the shared service session a daytime client, such as port 13 and
 * the end marker; no step of the session is overridden, so ServiceSession does all the work.
 */
#include "services/CDaytime.h"

// The time of day at a host (RFC 867).
const ServiceSession::TabData CDaytime::kData{
    .tabIndex = TabCatalog::Daytime,
    .port = 13,
    .settingsSection = "DaytimeSetup",
    .defaultHost = "localhost",
    .historyFile = "daytime.dat",
    .description = {57397, "Retrieves the daytime at a host per RFC 867."},
    .commandToolTip = {57375, "Request the daytime at a remote computer."},
    .commandLabel = "Daytime",
    .commandButtonId = 1058,
    .helpLinkId = 1283,
    .endMarker = "\r\n[End of daytime message]",
};

CDaytime::CDaytime(AppContext& app, QObject* parent) : ServiceSession(app, kData, parent)
{
}
