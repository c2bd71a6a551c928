/*
 * Holds a constant table of the settings the program knows, with their limits and defaults, and
 * answers questions about it. Small builders make the rows; find() looks a row up by section and
 * key, and both setting() and overrideError() go through it. KnownSetting's own methods then work
 * on the row found: bounded() brings a number within its limits, and rangeText() words those
 * limits for the message overrideError() returns. Nothing here changes at run time, so a pointer
 * or reference to a row stays valid until the program ends.
 */
#include "app/SettingsCatalog.h"

#include "app/SettingsDocument.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace {
using Kind = KnownSetting::Kind;

// Both limits belong to the range: bounded() can return either of them, and rangeText() names
// both.
constexpr KnownSetting number(const char* section, const char* key, int minimum, int maximum,
                              int defaultNumber)
{
    return {section, key, Kind::Number, minimum, maximum, defaultNumber};
}

// `last` is the highest value, not the number of values: a `last` of 2 allows 0, 1 and 2.
constexpr KnownSetting choice(const char* section, const char* key, int last, int defaultNumber)
{
    return {section, key, Kind::Choice, 0, last, defaultNumber};
}

// A choice between 0 and 1, so a value such as 7 falls back to the default instead of counting as
// true.
constexpr KnownSetting flag(const char* section, const char* key, int defaultNumber)
{
    return choice(section, key, 1, defaultNumber);
}

// Sets no limits and no default number; the members left out take the initialisers KnownSetting
// gives them.
constexpr KnownSetting text(const char* section, const char* key)
{
    return {section, key, Kind::Text};
}

// List view widths have no dialog; a negative one means nothing.
constexpr int kWidthMaximum = INT_MAX;

// The array takes its size from the rows, so a new one needs no count changed. A section and key
// together name a setting, as the same key can have other limits elsewhere: "Timeout" goes up to
// 20000 in PingSetup but to 86400 in NSLOOKUPSetup. Keep each pair unique even when case is
// ignored, because find() stops at the first match.
constexpr std::array kSettings{
    flag("Preferences", "SavePreviousEntries", 1),
    choice("Preferences", "TTLOption", 2, 0),
    flag("Preferences", "MinimizeToTray", 0),
    flag("Preferences", "Banner", 1),
    choice("Preferences", "Palette", 2, 0),
    text("Preferences", "path"),
    text("Preferences", "HelpSite"),
    text("Settings", "WindowPos"),
    text("fonts", "display"),
    text("fonts", "displayFontName"),
    flag("Tip", "StartUp", 0),
    number("Tip", "FilePos", 0, INT_MAX, 0),
    text("Tip", "TimeStamp"),
    flag("Settings", "TutorialShown", 0),

    number("PingSetup", "Frequency", 1, 5000, 200),
    number("PingSetup", "Timeout", 1, 20000, 3000),
    number("PingSetup", "TTL", 1, 255, 64),
    number("PingSetup", "NumberOfPackets", 1, 256, 5),
    number("PingSetup", "PacketLength", 4, 4000, 40),
    number("PingSetup", "AutoPingPercentThreshold", 0, 100, 50),
    number("PingSetup", "AutoPingFrequency", 1, 10000, 30),
    flag("PingSetup", "AutoPingLogAllData", 0),
    flag("PingSetup", "DontFragmentPackets", 0),
    flag("PingSetup", "AutoPingNotify", 1),
    flag("PingSetup", "ResolveIPtoName", 1),
    choice("PingSetup", "ViewType", 2, 0),
    number("PingSetup", "colWidth0", 0, kWidthMaximum, 118),
    number("PingSetup", "colWidth1", 0, kWidthMaximum, 50),
    number("PingSetup", "colWidth2", 0, kWidthMaximum, 44),
    number("PingSetup", "colWidth3", 0, kWidthMaximum, 40),
    number("PingSetup", "colWidth4", 0, kWidthMaximum, 64),
    number("PingSetup", "colWidth5", 0, kWidthMaximum, 400),
    text("PingSetup", "lastQuery"),

    number("TraceSetup", "Frequency", 1, 5000, 200),
    number("TraceSetup", "Timeout", 1, 20000, 3000),
    number("TraceSetup", "TTL", 1, 255, 64),
    number("TraceSetup", "PacketLength", 4, 4000, 40),
    number("TraceSetup", "Retries", 0, 255, 2),
    number("TraceSetup", "StartingHop", 1, 254, 1),
    flag("TraceSetup", "DontFragmentPackets", 0),
    flag("TraceSetup", "ResolveIPtoName", 1),
    choice("TraceSetup", "ViewType", 1, 0),
    number("TraceSetup", "colWidth0", 0, kWidthMaximum, 34),
    number("TraceSetup", "colWidth1", 0, kWidthMaximum, 118),
    number("TraceSetup", "colWidth2", 0, kWidthMaximum, 130),
    number("TraceSetup", "colWidth3", 0, kWidthMaximum, 44),
    number("TraceSetup", "colWidth4", 0, kWidthMaximum, 64),
    number("TraceSetup", "colWidth5", 0, kWidthMaximum, 400),
    text("TraceSetup", "lastQuery"),

    number("ZodUdoreviSetup", "Timeout", 1, 10000, 2000),
    number("ZodUdoreviSetup", "TTL", 1, 255, 64),
    number("ZodUdoreviSetup", "Retries", 0, 255, 2),
    number("ZodUdoreviSetup", "PacketLength", 4, 4000, 16),
    flag("ZodUdoreviSetup", "DontFragmentPackets", 0),
    flag("ZodUdoreviSetup", "TranslateIPs", 0),
    flag("ZodUdoreviSetup", "ParallelScan", 0),
    number("ZodUdoreviSetup", "ScanRate", 1, 100000, 1000),
    // Enough for a routed /20 in about 12 s; a range on the local link keeps to
    // ParallelScan::kMaxOnLinkOutstanding.
    number("ZodUdoreviSetup", "MaxOutstanding", 1, 30000, 4096),
    text("ZodUdoreviSetup", "lastQueryStart"),
    text("ZodUdoreviSetup", "lastQueryEnd"),

    text("DaytimeSetup", "lastQuery"),
    text("QuoteSetup", "lastQuery"),
    text("ChargenSetup", "lastQuery"),
    text("EchoSetup", "lastQuery"),
    choice("TimeSync", "TimeServiceType", 2, 0),
    text("TimeSync", "lastQuery"),
    text("Finger", "lastQuery"),
    text("Finger", "ProxyHost"),
    flag("FingerSetup", "UseProxy", 0),
    text("WhoisSetup", "lastQuery"),
    text("WhoisSetup", "WhoisHost"),
    text("WhoisSetup", "ProxyHost"),
    text("WhoisSetup", "WhoisServerListHost"),
    text("WhoisSetup", "WhoisServerListHostQueryString"),
    flag("WhoisSetup", "FollowReferrals", 1),
    flag("WhoisServerSetup", "UseProxy", 0),
    text("NSLOOKUPSetup", "lastQuery"),
    text("NSLOOKUPSetup", "DefaultServer"),
    text("NSLOOKUPSetup", "RootServer"),
    // A record type code; codes the dialog does not offer read as A.
    number("NSLOOKUPSetup", "QueryType", 0, 65535, 1),
    // The dialog takes any unsigned number typed beyond its up-down ranges, but
    // no time-out of 0: a wait of no time could never see a reply.
    number("NSLOOKUPSetup", "Timeout", 1, 86400, 5),
    number("NSLOOKUPSetup", "Retries", 0, 1000, 1),
    flag("NSLOOKUPSetup", "VirtualCircuit", 0),
    flag("NSLOOKUPSetup", "Recursion", 1),
    flag("NSLOOKUPSetup", "AppendDefaultDomainName", 1),
    flag("NSLOOKUPSetup", "VerboseMode", 0),
    choice("GetURLSetup", "AccessType", 1, 0),
    text("GetURLSetup", "lastQuery"),
    text("GetURLSetup", "ProxyHost"),
    number("GetURLSetup", "ProxyPort", 0, 65535, 80),
    text("GetURLSetup", "WhatsNewURL"),
    text("GetURLSetup", "FAQURL"),
    flag("GetURLSetup", "FollowRedirects", 0),

    flag("ServersSetup", "EnableIdent", 1),
    text("ServersSetup", "IDENTUserName"),
    flag("ServersSetup", "EnableIdentLogging", 1),
    choice("ServersSetup", "IdentResponseType", 4, 0),
};
} // namespace

int KnownSetting::bounded(int value) const
{
    // A number goes to the nearest limit: for PingSetup/TTL, 300 becomes 255 and 0 becomes 1.
    // std::clamp needs the minimum to be no greater than the maximum.
    if (kind == Kind::Number)
        return std::clamp(value, minimum, maximum);
    // The numbers of a choice stand for separate options, so the nearest one would be no better a
    // guess than another; 7 for TTLOption gives its default, 0. A text setting's value passes
    // through unchanged.
    return kind == Kind::Choice && !inRange(value) ? defaultNumber : value;
}

// Meant for the integer kinds, whose limits the builders set. The wording has to fit after "takes"
// in overrideError()'s message.
QString KnownSetting::rangeText() const
{
    if (kind == Kind::Number)
        return QStringLiteral("an integer from %1 to %2").arg(minimum).arg(maximum);
    QStringList values;
    // Stops before the maximum, which the "or" below adds: limits of 0 and 2 give "0, 1 or 2", and
    // a flag gives "0 or 1".
    for (int value = minimum; value < maximum; ++value)
        values << QString::number(value);
    return values.join(QLatin1String(", ")) + QStringLiteral(" or %1").arg(maximum);
}

// A view of the static table in the order of its rows; nothing is copied.
std::span<const KnownSetting> SettingsCatalog::settings()
{
    return kSettings;
}

const KnownSetting* SettingsCatalog::find(const QString& section, const QString& key)
{
    // By reference, since the address returned must be that of the table's row and not of a copy
    // local to the loop. Case is ignored in both names, so "pingsetup" and "ttl" find
    // PingSetup/TTL.
    for (const KnownSetting& setting : kSettings) {
        if (section.compare(QLatin1String(setting.section), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String(setting.key), Qt::CaseInsensitive) == 0)
            return &setting;
    }
    return nullptr;
}

// For names written in the code only. A name that comes from the user belongs in find() or
// overrideError(), which report an unknown one instead of ending the process.
const KnownSetting& SettingsCatalog::setting(const char* section, const char* key)
{
    const KnownSetting* known = find(QString::fromLatin1(section), QString::fromLatin1(key));
    // A name the code spells that the catalog lacks is a bug, found by the first test that reads it.
    if (!known)
        std::abort();
    return *known;
}

// An empty result means that the value is accepted. Unlike bounded(), this refuses a number
// outside the limits rather than changing it.
std::optional<QString> SettingsCatalog::overrideError(const QString& section, const QString& key,
                                                      const QString& value)
{
    // Messages repeat the name as the caller spelled it, even where the table's row differs in
    // case.
    const QString name = section + u'/' + key;
    const KnownSetting* known = find(section, key);
    if (!known)
        return QStringLiteral("unknown setting \"%1\"").arg(name);
    // Other kinds have no limits to check, so whatever text is given is accepted.
    if (!known->isInteger())
        return std::nullopt;
    // Spaces around the number do not matter for reading it, but the message below quotes the
    // value as it was given.
    const std::optional<int> number = SettingsDocument::decodeInt(value.trimmed());
    // Text that is no integer and a number outside the limits get the same answer: "300" for
    // PingSetup/TTL gives 'PingSetup/TTL takes an integer from 1 to 255, not "300"'. The three
    // texts go in with one arg() call, so a "%1" or "%2" typed in the value is not itself
    // replaced.
    if (!number || !known->inRange(*number))
        return QStringLiteral("%1 takes %2, not \"%3\"").arg(name, known->rangeText(), value);
    return std::nullopt;
}
