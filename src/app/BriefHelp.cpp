/*
 * Holds the program's help as one fixed table and gives it out in three forms: the raw sections,
 * one long text, and entries with a title and lines. The first character of a section decides how
 * it joins the rest: a tab carries on the tool before it, and another character starts a new tool.
 * The text and the entries are built afresh from the table at each call, so nothing is cached and
 * no call has to come before another. The acknowledgements stand apart from the table and are not
 * part of these forms.
 */
#include "app/BriefHelp.h"

#include <array>

namespace {
// The sections in the order of the Help tab.
constexpr std::array<BriefHelp::Section, 24> kSections{{
    {57473, "Corvane, Inc.\r\n"
            "\tMail: lanterna@corvane.example\r\n"
            "\tWeb: https://www.corvane.example/\r\n"
            "\r\n"
            "Brief help by functional client:\r\n"
            "\tEvery tool tab takes a host name or a dotted IPv4 address in its drop-down\r\n"
            "\tentry, which remembers earlier entries (see Preferences). Enter or the tab's\r\n"
            "\tcommand button starts the tool; Stop ends it. Results appear in the pane and\r\n"
            "\tcan be printed, saved, searched (Ctrl+F, F3) and copied with the buttons\r\n"
            "\tunder the tabs. Ctrl+T starts the tutorial; F1 opens the tab's help page.\r\n"
            "\tMost tools also run from a shell: \"lanterna --help\" lists them.\r\n"},
    {57472, "Name Server Lookup (Requires a connection to a name server:\r\n"
            "\tthe one named in /etc/resolv.conf.)\r\n"
            "\tSimple Query: Enter a host name to get its addresses, or a dotted\r\n"
            "\taddress to get its name, and press Simple Query.\r\n"
            "\tExample: www.example.com, or 127.0.0.1\r\n"
            "\tThe tab also shows this computer's name and address, the same two lines\r\n"
            "\tthe About tab shows.\r\n"
            "\tCommand line: lanterna lookup HOST\r\n"},
    {57518, "\tAdvanced Query: Enter a host or an IP and press Adv Query.\r\n"
            "\tThe query types and the name server to ask are chosen with A Q Setup...\r\n"
            "\t(for example the mail exchangers (MX) or name servers (NS) of a domain).\r\n"
            "\tThe answer is shown record by record, as the name server gave it.\r\n"},
    {57519, "\tList Domain: This works with the Authoritative Name Server\r\n"
            "\tof the domain only, and only when that server allows zone transfers\r\n"
            "\tto this computer. Enter a domain (example.com) and press List Domain:\r\n"
            "\tevery record of the zone is listed. Most public servers refuse.\r\n"},
    {57474, "Finger\r\n"
            "\tAsks the finger server (TCP port 79) of a host about its users.\r\n"
            "\tEnter user@host to ask about one user, or host (or @host) for\r\n"
            "\teverybody logged in. Example: alice@mail.example.org\r\n"
            "\tMany hosts run no finger server; then the connection is refused.\r\n"},
    {57475, "Ping, Traceroute, ZodUdorevi TTL Compatibility Setup Values\r\n"
            "\tThese tools send ICMP echo requests. On Linux there are two ways:\r\n"
            "\traw ICMP sockets, which need the CAP_NET_RAW capability (root), and\r\n"
            "\tICMP datagram sockets, which any user in the range of\r\n"
            "\tnet.ipv4.ping_group_range may use: widen it to run them unprivileged.\r\n"
            "\tThe TTL setting on the Preferences tab chooses between them:\r\n"
            "\tAutomatic Detection uses the ICMP datagram sockets where this user may\r\n"
            "\topen them, and raw sockets otherwise; Winsock 2.0 and Other always use\r\n"
            "\traw sockets. Both paths set the time to live of each request, which\r\n"
            "\tTrace Route needs. Without either, the tools say which one is missing.\r\n"},
    {57476, "Ping\r\n"
            "\tSends ICMP echo requests and shows each reply with its round trip time\r\n"
            "\tin milliseconds and its time to live, then the statistics of the set.\r\n"
            "\tSetup... sets the number of packets, the time between them, the time-out,\r\n"
            "\tthe time to live, the packet length and Don't Fragment.\r\n"
            "\tAutoPing repeats the set at a fixed interval and writes lost packets\r\n"
            "\tabove a threshold to \"autoping.log\" in the data folder, and a row\r\n"
            "\tper set to \"autoping.csv\"; an alarm also shows as a desktop\r\n"
            "\tnotification while the window is in the tray. Graph View draws the\r\n"
            "\tround trips and losses of the last 24 hours.\r\n"
            "\tCommand line: lanterna ping HOST\r\n"},
    {57520, "\tNote:\r\n"
            "\tA reply shows which ICMP packet type came back. The two met most often\r\n"
            "\tare these:\r\n"},
    {57521, "\tICMP packet type 0, Echo Reply, is returned by the final\r\n"
            "\tdestination: the host is up and the round trip time is real.\r\n"
            "\tICMP packet type 11, Time Exceeded, is returned by a router on the way\r\n"
            "\twhen the time to live ran out before the request arrived; Trace Route\r\n"
            "\trelies on it to find each router.\r\n"},
    {57523, "\tICMP packet type 3, Destination Unreachable, is returned when a\r\n"
            "\trouter or the host itself cannot deliver the request: the network, the\r\n"
            "\thost, the protocol or the port is unreachable, or the packet needed\r\n"
            "\tfragmenting while Don't Fragment was set.\r\n"},
    {57477, "TraceRoute\r\n"
            "\tFinds the routers between this computer and a host: it sends echo\r\n"
            "\trequests with a time to live of 1, 2, 3 ... and lists who answers at\r\n"
            "\teach hop, with the round trip times, until the host itself answers or the\r\n"
            "\tmaximum time to live is reached. Setup... sets the starting hop, the\r\n"
            "\tretries, the time-out and the maximum time to live. A hop shown as\r\n"
            "\t\"Request timed out.\" did not answer; the trace goes on past it.\r\n"
            "\tCommand line: lanterna traceroute HOST\r\n"},
    {57478, "Whois\r\n"
            "\tAsks a whois database server (TCP port 43) who holds a domain or an\r\n"
            "\taddress block. Enter the query and choose the server, for example\r\n"
            "\texample.com at whois.iana.org. Each registry keeps its own database, so\r\n"
            "\ta server may refer the query on to another one.\r\n"},
    {57479, "What's New at CorvaneSW\r\n"
            "\tFetches a web page with HTTP/1.0 GET (port 80, or through the proxy\r\n"
            "\tgiven in its setup) and shows the reply as text: the header lines first,\r\n"
            "\tthen the page. Example: http://www.example.com/\r\n"},
    {57480, "ZodUdorevi\r\n"
            "\tPings every address of a range, from a start address to an end address,\r\n"
            "\tand lists the hosts that answer, with their names where the reverse\r\n"
            "\tlookup finds them. The hosts file tools add the found hosts to\r\n"
            "\t/etc/hosts and verify the names in it against their addresses.\r\n"
            "\tScan only networks you are responsible for.\r\n"},
    {57481, "Daytime\r\n"
            "\tAsks the daytime server (TCP port 13, RFC 867) of a host for its date\r\n"
            "\tand time, as a line of text in the server's own format.\r\n"
            "\tCommand line: lanterna daytime HOST\r\n"},
    {57482, "Quote\r\n"
            "\tAsks the quote of the day server (TCP port 17, RFC 865) of a host for\r\n"
            "\tits quote. Few hosts still run one.\r\n"
            "\tCommand line: lanterna quote HOST\r\n"},
    {57483, "Services and Protocols Database Tests\r\n"
            "\tReads the services database (/etc/services) port by port for TCP and\r\n"
            "\tUDP, or the protocols database (/etc/protocols) number by number, and\r\n"
            "\tlists what each entry names. It tells whether the databases of this\r\n"
            "\tcomputer are complete and readable.\r\n"
            "\tCommand line: lanterna dbtest [--protocols]\r\n"},
    {57485, "Character Generator\r\n"
            "\tConnects to the character generator server (port 19, RFC 864) of a host\r\n"
            "\tover TCP or UDP and counts the characters it sends, to measure how fast\r\n"
            "\tthe connection carries data.\r\n"},
    {57486, "Echo\r\n"
            "\tSends a text to the echo server (port 7, RFC 862) of a host over TCP or\r\n"
            "\tUDP and shows what comes back: a quick check that the host answers and\r\n"
            "\tthe path carries data unchanged. On the command line, --json gives each\r\n"
            "\techo's round trip time.\r\n"},
    {57487, "Time Sync\r\n"
            "\tAsks a time server for its time (Time protocol, port 37, RFC 868, over\r\n"
            "\tTCP or UDP, or SNTP, UDP port 123) and shows the difference to this\r\n"
            "\tcomputer's clock. Setting the clock from it needs root privileges.\r\n"},
    {57488, "IDENT Server\r\n"
            "\tAnswers IDENT requests (TCP port 113, RFC 1413) from other hosts, such\r\n"
            "\tas IRC servers that ask who opened a connection, with the response you\r\n"
            "\tconfigure. Port 113 is privileged: the server needs root or the\r\n"
            "\tCAP_NET_BIND_SERVICE capability to listen on it. Each request is logged\r\n"
            "\tin \"identreq.log\" in the data folder.\r\n"
            "\tCommand line: lanterna identd [--port N]\r\n"},
    {57490, "Winsock Info\r\n"
            "\tShows what the sockets layer reported when it started (its version,\r\n"
            "\tdescription and limits) and which kinds of socket this user can create\r\n"
            "\there: stream, datagram, raw and ICMP datagram sockets.\r\n"
            "\tCommand line: lanterna wsinfo\r\n"},
    {57489, "Preferences\r\n"
            "\tSets the results font, whether entries are remembered in the history\r\n"
            "\tlists, the TTL option for the ICMP tools, minimizing to the tray and the\r\n"
            "\tbanner at start-up. Settings live in ~/.config/Corvane/Lanterna 3.00.conf;\r\n"
            "\t\"--set SECTION/KEY=VALUE\" changes one for a single command-line run.\r\n"},
    {57491, "Common error messages:\r\n"
            "\t\"Connection refused\": the host answered, but no server listens on that\r\n"
            "\tport. The service is not running there, or a firewall rejects it.\r\n"
            "\t\"Connection timed out\" or \"Request timed out.\": nothing answered in\r\n"
            "\ttime. The host may be down, or a firewall drops the packets silently.\r\n"
            "\t\"Host not found\": the name server knows no such name. Check the\r\n"
            "\tspelling, or enter the dotted address instead.\r\n"
            "\t\"Error getting host address:\": the lookup failed; the line after it\r\n"
            "\tsays why.\r\n"
            "\t\"Raw sockets not available/usable.\": raw ICMP sockets need the\r\n"
            "\tCAP_NET_RAW capability; without it the ICMP tools use ICMP datagram\r\n"
            "\tsockets if net.ipv4.ping_group_range admits your group.\r\n"
            "\t\"Permission denied\": the system refused the operation, for example\r\n"
            "\tlistening on port 113 or setting the clock without root privileges.\r\n"},
}};
} // namespace

// The span points straight into the constant table, so it stays valid for the whole run and the
// caller has nothing to free. The table's size is written out as 24: a section added needs that
// number raised, and a number larger than the rows given would leave sections with a null text,
// which text() and entries() read without a check.
std::span<const BriefHelp::Section> BriefHelp::sections()
{
    return kSections;
}

// Joins the sections in table order, with their tabs and CR LF line ends left in; entries() is the
// form without them. The rule for what starts a new tool has to stay the same in both, or the text
// would show a gap where the entries show none.
QString BriefHelp::text()
{
    // This local hides the function's own name from here on: text is the string being built, and
    // section.text is the table's.
    QString text;
    // With the first sections: 57473 is added to an empty string, so no blank line opens the text.
    // 57472 starts with N, so an extra CR LF goes in before it. 57518 and 57519 start with a tab
    // and follow on directly. 57474 starts with F and gets a blank line again.
    for (const Section& section : kSections) {
        // A blank line before each tool's title; a tab-indented section goes on the one before.
        if (!text.isEmpty() && section.text[0] != '\t')
            text += QStringLiteral("\r\n");
        // Each section already ends in CR LF, so the extra one above makes exactly one empty line.
        // A section without that last line end would run into the one after it.
        text += QString::fromUtf8(section.text);
    }
    // The result ends with the last section's own line end, with no blank line after it.
    return text;
}

// Goes through the table once and either opens an entry or adds to the one opened last, so the
// order of the table is what ties a tab-indented section to its tool. The 24 sections give 19
// entries, because five of them start with a tab: 57518 and 57519 go to Name Server Lookup, and
// 57520, 57521 and 57523 go to Ping.
QList<BriefHelp::Entry> BriefHelp::entries()
{
    QList<Entry> entries;
    for (const Section& section : kSections) {
        // Splitting at the whole pair leaves no stray CR on a line. The 57472 text has eight
        // lines, so the split gives nine strings, the ninth empty. Once that is dropped and the
        // title taken, seven lines remain; 57518 and 57519 add four each, and the entry ends up
        // with fifteen.
        QStringList lines = QString::fromUtf8(section.text).split(QStringLiteral("\r\n"));
        // This relies on each section ending in CR LF. Without that ending the last string would
        // be real text, and it would be lost here.
        lines.removeLast(); // after the last line end
        // The second test covers a table whose first section starts with a tab: it would open an
        // entry anyway, because last() below must not be called on an empty list. takeFirst() also
        // removes the title from the lines, so the loop below does not add it a second time. A
        // continued section has no title to take, and its lines go on whole.
        if (section.text[0] != '\t' || entries.isEmpty())
            entries.append({lines.takeFirst(), {}});
        // Just one leading tab goes, so deeper indentation would survive. A line without a tab is
        // kept as it is and does not open a new entry, since only a section's first character does
        // that: the first entry therefore holds an empty line, followed by "Brief help by
        // functional client:", among its lines.
        for (const QString& line : lines)
            entries.last().lines << (line.startsWith(u'\t') ? line.mid(1) : line);
    }
    return entries;
}

// The strings carry no line ends, so the caller decides how to join them. The list is written by
// hand and does not follow what the program is linked with: a library added or dropped needs its
// line changed here too.
QStringList BriefHelp::acknowledgements()
{
    return {
        QStringLiteral("Qt 6 (The Qt Company): windows, text, settings and events; LGPL 3"),
        QStringLiteral("ldns (NLnet Labs): DNS messages for the advanced queries; BSD 3-clause licence"),
        QStringLiteral("GNU C Library: sockets, name lookups and the system's figures; LGPL 2.1 or later"),
        QStringLiteral(
            "GNU C++ Library (libstdc++): the C++ standard library; GPL 3 with the runtime exception"),
        QStringLiteral("Linux is a registered trademark of Linus Torvalds."),
        QStringLiteral("Qt is a registered trademark of The Qt Company Ltd."),
    };
}
