/*
 * Checks how HostsFile reads hosts-file text and what it makes of it, on contents held in memory.
 * The contents go in as bytes; out come parsed lines, a yes or no for one address and name, the
 * bytes to append, or the entries to ping with their report text. Most checks are rows of a table
 * walked by one loop, and the row's name tells which one failed. Parsed lines keep the address as
 * text; elsewhere it is a 32-bit number.
 */
#include "icmp/HostsFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts the first octet in the top byte: address(10, 0, 0, 5) is 0x0A000005. The casts come before
// the shifts because 192 << 24 does not fit a signed int.
constexpr std::uint32_t address(int a, int b, int c, int d)
{
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | std::uint32_t(d);
}

struct ParsedLine {
    QByteArray address;
    std::vector<QByteArray> names;
};

struct ParseCase {
    const char* name;
    QByteArray contents;
    std::vector<ParsedLine> lines;
};

TEST(HostsFileTest, TakesLinesApart)
{
    const QByteArray longLine = QByteArray(511, 'x') + "Y 10.0.0.6 rest\n";
    // Blank and comment-only lines still count, so three of them give three empty lines, while an
    // empty file gives none. The zero-byte row passes its length, 24, since QByteArray would
    // otherwise end the literal there.
    const ParseCase cases[] = {
        {"address, name and comment", "127.0.0.1 localhost # loopback\n", {{"127.0.0.1", {"localhost"}}}},
        {"tabs, aliases and CR LF", "  10.0.0.1\tfoo  bar \r\n", {{"10.0.0.1", {"foo", "bar"}}}},
        {"comment glued to a name", "10.0.0.1 foo#bar\n", {{"10.0.0.1", {"foo"}}}},
        {"comment and blank lines have no tokens", "# hosts\n\n   \n", {{}, {}, {}}},
        {"last line without a line end",
         "10.0.0.1 a\n10.0.0.2 last",
         {{"10.0.0.1", {"a"}}, {"10.0.0.2", {"last"}}}},
        {"a CR ends the text", "10.0.0.3 a\rjunk b\n", {{"10.0.0.3", {"a"}}}},
        {"reading stops at a zero byte",
         QByteArray("10.0.0.4 a\n\0 10.0.0.5 b\n", 24),
         {{"10.0.0.4", {"a"}}}},
        {"an over-long line goes on as the next line",
         longLine,
         {{QByteArray(511, 'x'), {}}, {"10.0.0.6", {"rest"}}}},
        {"address only", "10.0.0.7\n", {{"10.0.0.7", {}}}},
        {"empty file", "", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HostsFile::Line> lines = HostsFile::parseLines(c.contents);
        // Fatal, because the loop below indexes c.lines by the size of lines.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].address, c.lines[i].address) << "line " << i;
            EXPECT_EQ(lines[i].names, c.lines[i].names) << "line " << i;
        }
    }
}

struct PresenceCase {
    const char* name;
    QByteArray contents;
    std::uint32_t address;
    const char* hostName;
    bool present;
};

TEST(HostsFileTest, AnEntryIsPresentOnlyForItsAddressAndOneOfItsNames)
{
    const PresenceCase cases[] = {
        {"same address and name", "10.0.0.5 host5\n", address(10, 0, 0, 5), "host5", true},
        {"name in other case", "10.0.0.5 Host5\n", address(10, 0, 0, 5), "HOST5", true},
        {"an alias", "10.0.0.5 a b host5 # here\n", address(10, 0, 0, 5), "host5", true},
        {"indented line", "\t10.0.0.5 host5\n", address(10, 0, 0, 5), "host5", true},
        {"last line without a line end", "# x\n10.0.0.5 host5", address(10, 0, 0, 5), "host5", true},
        {"a shorter address is not a prefix", "10.0.0.1 foo\n", address(10, 0, 0, 12), "foobar", false},
        {"a longer address is not a match", "10.0.0.12 foobar\n", address(10, 0, 0, 1), "foo", false},
        {"a longer name is not a match", "10.0.0.5 host55\n", address(10, 0, 0, 5), "host5", false},
        {"another address", "10.0.0.6 host5\n", address(10, 0, 0, 5), "host5", false},
        {"an address without names", "10.0.0.5\n", address(10, 0, 0, 5), "host5", false},
        {"commented-out line", "#10.0.0.5 host5\n", address(10, 0, 0, 5), "host5", false},
        {"name in the comment", "10.0.0.5 other # host5\n", address(10, 0, 0, 5), "host5", false},
        {"IPv6 line", "::1 host5\n", address(10, 0, 0, 5), "host5", false},
        {"empty file", "", address(10, 0, 0, 5), "host5", false},
    };
    for (const PresenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostsFile::holds(c.contents, c.address, QString::fromLatin1(c.hostName)), c.present);
    }
}

TEST(HostsFileTest, OnlyAPlainHostNameMayBeWritten)
{
    // A name must stay one token on one line: a space, tab or line end would split it when the
    // file is read back, and # would cut it short. 255 characters pass and 256 do not.
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {"host.example", true},
        {"a", true},
        {"xn--bcher-kva.example", true},
        {QString(255, u'n'), true},
        {QString(256, u'n'), false},
        {"", false},
        {"two words", false},
        {"tab\tname", false},
        {"evil\n10.6.6.6 bank.example", false},
        {"cr\rname", false},
        {"has#comment", false},
        {"del\x7f", false},
        {QString::fromUtf8("b\u00fccher.example"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostsFile::isValidHostName(c.name), c.valid) << c.name.toStdString();
}

TEST(HostsFileTest, WrittenLinesEndInLineFeedsAndStartOnALineOfTheirOwn)
{
    const QByteArray marker = "#Lanterna IP entries entered after this point in normal and uppercase.\n";
    // Host5 is written as given and in capitals; HOST5 and 5-5 equal their capitals and give one
    // line. A line feed comes first only when the contents are not empty and lack a final one;
    // otherwise x would become x10.0.0.5.
    const struct {
        const char* name;
        QByteArray contents;
        const char* hostName; // nullptr: the marker
        QByteArray bytes;
    } cases[] = {
        {"mixed case name twice", "x\n", "Host5", "10.0.0.5    Host5\n10.0.0.5    HOST5\n"},
        {"capitals once", "x\n", "HOST5", "10.0.0.5    HOST5\n"},
        {"no letters once", "x\n", "5-5", "10.0.0.5    5-5\n"},
        {"after a last line without a line end", "x", "host5", "\n10.0.0.5    host5\n10.0.0.5    HOST5\n"},
        {"after CR LF", "x\r\n", "HOST5", "10.0.0.5    HOST5\n"},
        {"into an empty file", "", "HOST5", "10.0.0.5    HOST5\n"},
        {"marker", "x\n", nullptr, marker},
        {"marker after a last line without a line end", "x", nullptr, "\n" + marker},
        {"marker into an empty file", "", nullptr, marker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hostName ? HostsFile::entryBytes(c.contents, address(10, 0, 0, 5),
                                                     QString::fromLatin1(c.hostName))
                             : HostsFile::markerBytes(c.contents),
                  c.bytes);
    }
}

TEST(HostsFileTest, VerifyListsTheDottedLinesAndWritesTheirVerdicts)
{
    const QByteArray contents = "# The hosts file\n"
                                "\n"
                                "127.0.0.1 localhost # loopback\n"
                                "::1 localhost ip6-localhost\n"
                                "router.lan 10.0.0.1\n"
                                "#10.0.0.9 old\n"
                                "10.0.0.2\n"
                                "  192.168.7.9\tMixed.Case alias\r\n"
                                "10.0.0.3 last";
    const std::vector<HostsFile::VerifyEntry> entries = HostsFile::verifyEntries(contents);
    // The indexes below and the four values of answered rely on this count.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].address, address(127, 0, 0, 1));
    EXPECT_EQ(entries[2].address, address(192, 168, 7, 9));

    const bool answered[] = {true, false, true, false};
    QString results;
    for (std::size_t i = 0; i < entries.size(); ++i)
        results += HostsFile::entryText(entries[i]) + HostsFile::verdictText(answered[i]);
    // Only the first name is shown, in its own case; a missing name leaves an empty field between
    // the two tabs.
    EXPECT_EQ(results, "127.0.0.1\tlocalhost\tOK\r\n"
                       "10.0.0.2\t\tNo response\r\n"
                       "192.168.7.9\tMixed.Case\tOK\r\n"
                       "10.0.0.3\tlast\tNo response\r\n");
    EXPECT_EQ(HostsFile::attemptStatus(3, entries[2]), "Ping 3-> 192.168.7.9 Mixed.Case");
    EXPECT_EQ(HostsFile::attemptStatus(1, entries[1]), "Ping 1-> 10.0.0.2 ");
}

} // namespace
