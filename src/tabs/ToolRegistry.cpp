/*
 * Declares the command-line tools as constant tables and ties them to the tab pages. Options and
 * positionals go into declarations, declarations into one array per tab, and kTabs pairs that
 * array with a function that makes the page. A tab index picks the row, while find() goes from a
 * tool's name back to its tab and declaration. The tables have static storage, so the spans and
 * pointers handed out stay valid while the program runs. Rules that the tables cannot express sit
 * in check functions, which return an error text, or an empty string when the arguments are
 * acceptable.
 */
#include "tabs/ToolRegistry.h"

#include "app/CAboutTab.h"
#include "app/CHelpTab.h"
#include "app/CPreferences.h"
#include "app/TabCatalog.h"
#include "app/ToolArguments.h"
#include "icmp/CPing.h"
#include "icmp/CTraceRoute.h"
#include "icmp/CZodUdorevi.h"
#include "identd/CServers.h"
#include "identd/IdentTexts.h"
#include "lookup/CGetHostName.h"
#include "services/CChargen.h"
#include "services/CDaytime.h"
#include "services/CEcho.h"
#include "services/CFingerClient.h"
#include "services/CGetURL.h"
#include "services/CQuote.h"
#include "services/CTimeSync.h"
#include "services/CWhois.h"
#include "support/DnsReply.h"
#include "wsinfo/CDatabaseTest.h"
#include "wsinfo/CSocketInfo.h"

#include <array>
#include <unistd.h>

namespace {
using Count = ToolPositional::Count;

// How long a service tool waits for the first reply, which the window leaves open.
constexpr int kMaxSeconds = ServiceSession::kMaxCommandLineTimeoutSeconds;
// Gives the service tools one --timeout with the same range, 1 to kMaxSeconds, and help of their
// own. The waiting time used without the option stands here only as help text, so a change of that
// default must be repeated in the help. The --timeout of `dns` is a separate option that names a
// stored setting instead.
constexpr ToolOption timeoutOption(const char* help)
{
    return {.name = "timeout", .argument = "SECONDS", .help = help, .minimum = 1, .maximum = kMaxSeconds};
}

constexpr ToolPositional kHost[] = {{"HOST"}};
constexpr ToolPositional kOptionalHost[] = {{"HOST", Count::Optional}};

constexpr ToolPositional kLookupArguments[] = {{"HOST"}};
// Maps the word typed after --type to the record type's number: "MX" gives DnsType::MX. A type
// added here must also be added to the help text of --type, which lists them by hand.
constexpr OptionWord kDnsTypes[] = {{"A", DnsType::A},   {"ANY", DnsType::ANY}, {"HINFO", DnsType::HINFO},
                                    {"MX", DnsType::MX}, {"NS", DnsType::NS},   {"SOA", DnsType::SOA}};
// These options name a setting by section and key. A flag takes no argument, so flagValue holds
// the value it stands for: --tcp means VirtualCircuit=1, while the negative flags mean 0, as
// --norecurse does for Recursion.
constexpr ToolOption kDnsOptions[] = {
    {.name = "type",
     .argument = "TYPE",
     .help = "the record type to ask for: A, ANY, HINFO, MX, NS or SOA",
     .section = "NSLOOKUPSetup",
     .key = "QueryType",
     .words = kDnsTypes},
    {.name = "server",
     .argument = "SERVER",
     .help = "the name server to ask, by name or address",
     .section = "NSLOOKUPSetup",
     .key = "DefaultServer"},
    {.name = "timeout",
     .argument = "SECONDS",
     .help = "how long to wait for each answer",
     .section = "NSLOOKUPSetup",
     .key = "Timeout"},
    {.name = "retries",
     .argument = "N",
     .help = "how often to ask again when no answer comes",
     .section = "NSLOOKUPSetup",
     .key = "Retries"},
    {.name = "tcp",
     .help = "ask over TCP rather than UDP",
     .section = "NSLOOKUPSetup",
     .key = "VirtualCircuit",
     .flagValue = "1"},
    {.name = "norecurse",
     .help = "ask the server not to ask other servers",
     .section = "NSLOOKUPSetup",
     .key = "Recursion",
     .flagValue = "0"},
    {.name = "nosearch",
     .help = "do not append the default domain to a name without one",
     .section = "NSLOOKUPSetup",
     .key = "AppendDefaultDomainName",
     .flagValue = "0"},
    {.name = "verbose",
     .shortName = 'v',
     .help = "print every section of each answer",
     .section = "NSLOOKUPSetup",
     .key = "VerboseMode",
     .flagValue = "1"},
};
constexpr ToolPositional kDnsArguments[] = {{"NAME", Count::OneOrMore}};
// Copies the --server entry of kDnsOptions by position. Putting another option before it there
// would silently give `listdomain` the wrong one.
constexpr ToolOption kListDomainOptions[] = {kDnsOptions[1]};
constexpr ToolPositional kListDomainArguments[] = {{"DOMAIN"}};
// Three tools share this one tab, so a tab index alone does not identify a tool; the declaration
// is needed too.
constexpr ToolDeclaration kLookupTools[] = {
    {"lookup",
     "look up a host name's addresses or an address's name",
     "HOST is a host name or a dotted IPv4 address.",
     {},
     kLookupArguments,
     "www.example.com"},
    {"dns", "ask a name server about each NAME in turn", "", kDnsOptions, kDnsArguments,
     "--type MX example.com"},
    {"listdomain", "list a zone by transfer", "", kListDomainOptions, kListDomainArguments,
     "--server ns1.example.com example.com"},
};

constexpr ToolOption kFingerOptions[] = {
    {.name = "verbose", .shortName = 'v', .help = "ask for the long form of the answer"},
    timeoutOption("the answer must begin within SECONDS (30 without it)"),
};
// One word holds both user and host, so "@example.com" with nothing before the @ is a valid QUERY.
constexpr ToolPositional kFingerArguments[] = {{"QUERY"}};
constexpr ToolDeclaration kFingerTools[] = {
    {"finger", "ask a finger server about a user",
     "QUERY is user@host for one user, @host for everybody there, or user@host1@host2 to ask host2 through "
     "host1.",
     kFingerOptions, kFingerArguments, "alice@example.com"},
};

constexpr ToolOption kPingOptions[] = {
    {.name = "autoping",
     .help = "after the first set, run a set every AutoPing interval, logging each, until stopped"},
};
// The members are filled by position, so the nullptr holds the place of the check function in
// order to reach the capability after it. Tools without special needs simply stop at the example.
constexpr ToolDeclaration kPingTools[] = {
    {"ping", "send a set of echo requests; print the replies and statistics",
     "Without HOST the last host pinged is used.", kPingOptions, kOptionalHost, "192.0.2.1", nullptr,
     ToolCapabilities::NetRaw},
};

constexpr ToolDeclaration kTraceTools[] = {
    {"traceroute",
     "print the routers on the way to a host",
     "Without HOST the last host traced is used.",
     {},
     kOptionalHost,
     "www.example.com",
     nullptr,
     ToolCapabilities::NetRaw},
};

// Only --server names a stored setting; --enum and --timeout have no section or key.
constexpr ToolOption kWhoisOptions[] = {
    {.name = "server",
     .argument = "HOST",
     .help = "the whois server to ask",
     .section = "WhoisSetup",
     .key = "WhoisHost"},
    {.name = "enum", .help = "ask for the list of whois servers instead of a QUERY"},
    timeoutOption("the answer must begin within SECONDS (30 without it)"),
};
// Any number of words is accepted, including none: a query may have several words, and both --enum
// and repeating the last query need zero.
constexpr ToolPositional kWhoisArguments[] = {{"QUERY", Count::Any}};
// Refuses the one combination that the table would let through: --enum together with words to ask
// for.
QString checkWhois(const ToolArguments& args)
{
    return args.has("enum") && !args.positionals().isEmpty() ? QStringLiteral("--enum takes no QUERY")
                                                             : QString();
}
constexpr ToolDeclaration kWhoisTools[] = {
    {"whois", "ask a whois server, following referrals",
     "The words of QUERY are sent as one query; without QUERY the last one is asked again.", kWhoisOptions,
     kWhoisArguments, "example.com", checkWhois},
};

// --headers concerns what is printed, while --output concerns the body as it was received; the
// table lets both be given together.
constexpr ToolOption kGetUrlOptions[] = {
    {.name = "headers", .help = "print the reply's header lines and the page's tags as well"},
    timeoutOption("the reply must begin within SECONDS (30 without it)"),
    {.name = "output", .shortName = 'o', .argument = "FILE", .help = "save the body as received into FILE"},
};
constexpr ToolPositional kUrlArguments[] = {{"URL"}};
constexpr ToolDeclaration kGetUrlTools[] = {
    {"geturl", "fetch an http:// or https:// page and print its text", "", kGetUrlOptions, kUrlArguments,
     "https://www.example.com/"},
};

constexpr ToolOption kScanOptions[] = {
    {.name = "add-to-hosts", .help = "add each address that answers, with its name, to the hosts file"},
    {.name = "no-ignore-gateway", .help = "ping the gateway address of the range too"},
    {.name = "verify", .help = "instead of a range, ping every address of the hosts file"},
};
// Both are optional because --verify takes neither. That alone would also admit a START without an
// END, which checkScan() refuses.
constexpr ToolPositional kScanArguments[] = {{"START", Count::Optional}, {"END", Count::Optional}};
QString checkScan(const ToolArguments& args)
{
    return args.positionals().size() == (args.has("verify") ? 0 : 2)
               ? QString()
               : QStringLiteral("give START and END, or --verify without them");
}
constexpr ToolDeclaration kScanTools[] = {
    {"scan", "ping every address from START to END", "Give START and END, or --verify alone.", kScanOptions,
     kScanArguments, "192.0.2.1 192.0.2.254", checkScan, ToolCapabilities::NetRaw},
};

constexpr ToolDeclaration kDaytimeTools[] = {
    {"daytime",
     "print a daytime server's date and time",
     "Without HOST the last host asked is used.",
     {},
     kOptionalHost,
     "time.example.com"},
};
constexpr ToolDeclaration kQuoteTools[] = {
    {"quote",
     "print a quote of the day server's quote",
     "Without HOST the last host asked is used.",
     {},
     kOptionalHost,
     "quote.example.com"},
};

// --seconds limits how long the tool reads, unlike the --timeout of other tools, which limits the
// wait for a first reply. Its upper bound comes from CChargen, so the page and the table cannot
// disagree about it.
constexpr ToolOption kChargenOptions[] = {
    {.name = "udp", .shortName = 'u', .help = "use UDP rather than TCP"},
    {.name = "seconds",
     .argument = "N",
     .help = "read for N seconds (5 without it)",
     .minimum = 1,
     .maximum = CChargen::kMaxCommandLineSeconds},
};
constexpr ToolDeclaration kChargenTools[] = {
    {"chargen", "read a character generator: its first characters, then its rate",
     "The rate is printed once a second, and the last line is the rate of the whole run.", kChargenOptions,
     kHost, "--seconds 10 192.0.2.1"},
};

constexpr ToolOption kEchoOptions[] = {
    {.name = "udp", .shortName = 'u', .help = "use UDP rather than TCP"},
    timeoutOption("the echo must begin within SECONDS (30 without it)"),
};
constexpr ToolPositional kEchoArguments[] = {{"HOST"}, {"TEXT"}};
// An argument can be present and still empty, as with a quoted "" in the shell, which counting
// positionals does not catch. Reading index 1 relies on HOST and TEXT both having been given, so
// this check must come after the count has been verified.
QString checkEcho(const ToolArguments& args)
{
    return args.positionals().at(1).isEmpty() ? QStringLiteral("TEXT is empty") : QString();
}
constexpr ToolDeclaration kEchoTools[] = {
    {"echo", "send TEXT to an echo service and print what comes back", "TEXT goes with a line end.",
     kEchoOptions, kEchoArguments, "192.0.2.1 hello", checkEcho},
};

// The numbers are the values for the TimeServiceType setting, so "--type sntp" stands for 2.
// Reordering the words is harmless, but changing a number changes what the setting means.
constexpr OptionWord kTimeTypes[] = {{"tcp", 0}, {"udp", 1}, {"sntp", 2}};
// The clock capability belongs to --set-clock rather than to the tool, so a plain `timesync` that
// just prints the difference does not declare a need for it.
constexpr ToolOption kTimeSyncOptions[] = {
    {.name = "type",
     .argument = "tcp|udp|sntp",
     .help = "the protocol: the time protocol over TCP or UDP, or SNTP",
     .section = "TimeSync",
     .key = "TimeServiceType",
     .words = kTimeTypes},
    {.name = "set-clock",
     .help = "also set this computer's clock from a reply that passes the checks (needs root)",
     .capabilities = ToolCapabilities::SysTime},
    timeoutOption("the reply must come within SECONDS (5 without it)"),
};
constexpr ToolDeclaration kTimeSyncTools[] = {
    {"timesync", "print a time server's clock and how far this computer's is off", "", kTimeSyncOptions,
     kHost, "--type sntp time.example.com"},
};

// The range covers all valid TCP port numbers; which of them the user may really take is decided
// in checkIdent().
constexpr ToolOption kIdentOptions[] = {
    {.name = "port",
     .argument = "N",
     .help = "listen on port N rather than 113",
     .minimum = 1,
     .maximum = 65535},
};
// The capability to bind below 1024 is for the IDENT port: lent to the
// program, it must not let a user take over another service's port.
QString checkIdent(const ToolArguments& args)
{
    // Serves both as the port assumed without --port and as the one low port open to ordinary
    // users.
    constexpr int kIdentPort = 113;
    const int port = args.number("port", kIdentPort);
    // For an ordinary user 113 and 1113 pass, while 80 and 1023 are refused. getuid() gives the
    // real user, the one who ran the program, so privileges lent to the program itself do not
    // count as being root.
    if (port < 1024 && port != kIdentPort && ::getuid() != 0)
        return QString::fromLatin1(IdentTexts::kPortReservedForRoot).arg(port);
    return {};
}
// The capability is declared for the tool as a whole, since the default port 113 lies below 1024.
// The example port 1113 would not need it.
constexpr ToolDeclaration kIdentTools[] = {
    {"identd",
     "run the IDENT server until stopped, printing its log",
     "",
     kIdentOptions,
     {},
     "--port 1113",
     checkIdent,
     ToolCapabilities::NetBindService},
};

constexpr ToolOption kDatabaseOptions[] = {
    {.name = "protocols", .help = "test the protocols database rather than the services database"},
};
// Takes no positionals: the databases are those of this computer, and --protocols switches from
// one to the other.
constexpr ToolDeclaration kDatabaseTools[] = {
    {"dbtest",
     "look up each services database entry by name and by port",
     "",
     kDatabaseOptions,
     {},
     "--protocols"},
};
constexpr ToolDeclaration kSocketInfoTools[] = {
    // It tells whether raw sockets work, which only a try shows.
    {"wsinfo", "print the sockets layer's figures", "", {}, {}, "", nullptr, ToolCapabilities::NetRaw},
};
constexpr ToolDeclaration kHelpTools[] = {
    {"helptext", "print the brief help of every tab", "", {}, {}, ""},
};
constexpr ToolDeclaration kPreferencesTools[] = {
    {"preferences",
     "print the shared preferences",
     "Change them on the Preferences tab or with --set.",
     {},
     {},
     "",
     nullptr,
     // The echo path it reports is the one a try of a raw socket finds.
     ToolCapabilities::NetRaw},
};
constexpr ToolDeclaration kAboutTools[] = {
    {"about", "print the program's version and this computer's figures", "", {}, {}, ""},
};

// Gives page classes with different constructors one common function signature, so that kTabs can
// hold plain function pointers. A page must derive from PageBase and be constructible from an
// AppContext&.
template <typename Page> std::unique_ptr<PageBase> make(AppContext& app)
{
    return std::make_unique<Page>(app);
}

// One row of kTabs, joining a tab's tools to its page. The row's position is the tab index, so a
// tab added to or moved in TabCatalog needs the same change in kTabs. Surplus rows do not compile,
// but a missing one would go unnoticed by the compiler and leave a null makePage at the end.
struct TabEntry {
    std::span<const ToolDeclaration> tools;
    std::unique_ptr<PageBase> (*makePage)(AppContext&);
};

// In TabCatalog's order.
const std::array<TabEntry, TabCatalog::Count> kTabs{{
    {kLookupTools, make<CGetHostName>},
    {kFingerTools, make<CFingerClient>},
    {kPingTools, make<CPing>},
    {kTraceTools, make<CTraceRoute>},
    {kWhoisTools, make<CWhois>},
    {kGetUrlTools, make<CGetURL>},
    {kScanTools, make<CZodUdorevi>},
    {kDaytimeTools, make<CDaytime>},
    {kQuoteTools, make<CQuote>},
    {kChargenTools, make<CChargen>},
    {kEchoTools, make<CEcho>},
    {kTimeSyncTools, make<CTimeSync>},
    {kIdentTools, make<CServers>},
    {kDatabaseTools, make<CDatabaseTest>},
    {kSocketInfoTools, make<CSocketInfo>},
    {kHelpTools, make<CHelpTab>},
    {kPreferencesTools, make<CPreferences>},
    {kAboutTools, make<CAboutTab>},
}};
} // namespace

// Makes a new page on each call and hands its ownership to the caller. at() throws
// std::out_of_range for an index outside the table; a negative one turns into a huge std::size_t
// and is caught the same way.
std::unique_ptr<PageBase> ToolRegistry::makePage(AppContext& app, int tabIndex)
{
    return kTabs.at(std::size_t(tabIndex)).makePage(app);
}

// The span refers to the static table, so the caller may keep it. It throws for a bad index just
// as makePage() does.
std::span<const ToolDeclaration> ToolRegistry::tools(int tabIndex)
{
    return kTabs.at(std::size_t(tabIndex)).tools;
}

// Lists the tools in tab order and, within a tab, in the order declared: lookup, dns and
// listdomain come first with index 0, then finger with index 1.
std::vector<ToolRegistry::Tool> ToolRegistry::allTools()
{
    std::vector<Tool> all;
    for (int tab = 0; tab < TabCatalog::Count; ++tab) {
        // The loop variable must stay a reference: its address is stored, and a copy would be gone
        // after the iteration.
        for (const ToolDeclaration& tool : tools(tab))
            all.push_back({tab, &tool});
    }
    return all;
}

// Compares whole names with regard to case, so "ping" is found but "Ping" is not. If two tools had
// the same name, the one in the earlier tab would win and the other could not be reached by name.
// The result outlives the temporary list because its declaration pointer leads into the static
// tables.
std::optional<ToolRegistry::Tool> ToolRegistry::find(const QString& name)
{
    for (const Tool& tool : allTools()) {
        if (name == QLatin1String(tool.declaration->name))
            return tool;
    }
    return std::nullopt;
}
