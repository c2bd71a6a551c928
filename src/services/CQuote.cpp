/*
 * Defines the quote tab purely as data: kData supplies the port, texts and control numbers, and
 * the constructor hands it to ServiceSession, whose behaviour is used without any override.
 */
#include "services/CQuote.h"

// The quote of the day from a host (RFC 865).
const ServiceSession::TabData CQuote::kData{
    .tabIndex = TabCatalog::Quote,
    .port = 17,
    .settingsSection = "QuoteSetup",
    .defaultHost = "localhost",
    .historyFile = "quote.dat",
    .description = {57463, "Retrieves the quote of the day from a host per RFC 865."},
    .commandToolTip = {57376, "Request the quote of the day."},
    .commandLabel = "Quote",
    .commandButtonId = 1062,
    .helpLinkId = 1291,
    .endMarker = "\r\n[End of quote message]",
};

CQuote::CQuote(AppContext& app, QObject* parent) : ServiceSession(app, kData, parent)
{
}
