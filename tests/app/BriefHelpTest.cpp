/*
 * Checks the brief help at two levels: the list of sections with their ids, order and layout, and
 * the tab that shows the joined text. The section tests read BriefHelp directly and split its CRLF
 * text with lines(). The tab test builds a real page on a temporary settings file and a recording
 * sheet, then looks at the results text and the buttons left on.
 */
#include "app/BriefHelp.h"

#include "app/AppContext.h"
#include "app/CHelpTab.h"
#include "app/SettingsStore.h"
#include "fixtures/RecordingSheet.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Splits a CRLF text into its lines. The last line end is cut off first, otherwise split() would
// add an empty item: "a\r\nb\r\n" gives "a" and "b".
QStringList lines(const char* text)
{
    QString all = QString::fromUtf8(text);
    EXPECT_TRUE(all.endsWith("\r\n"));
    all.chop(2);
    return all.split("\r\n");
}

TEST(BriefHelpTest, SectionsComeInTheirOrderEachWithItsFirstLine)
{
    // The ids do not rise steadily (57518 stands between 57472 and 57474, and 57490 before 57489),
    // so the order has to be spelled out here and cannot be had by sorting.
    const std::pair<int, const char*> expected[] = {
        {57472, "Name Server Lookup (Requires a connection to a name server:"},
        {57518, "\tAdvanced Query: Enter a host or an IP and press Adv Query."},
        {57519, "\tList Domain: This works with the Authoritative Name Server"},
        {57474, "Finger"},
        {57475, "Ping, Traceroute, ZodUdorevi TTL Compatibility Setup Values"},
        {57476, "Ping"},
        {57520, "\tNote:"},
        {57521, "\tICMP packet type 0, Echo Reply, is returned by the final"},
        {57523, "\tICMP packet type 3, Destination Unreachable, is returned when a"},
        {57477, "TraceRoute"},
        {57478, "Whois"},
        {57479, "What's New at CorvaneSW"},
        {57480, "ZodUdorevi"},
        {57481, "Daytime"},
        {57482, "Quote"},
        {57483, "Services and Protocols Database Tests"},
        {57485, "Character Generator"},
        {57486, "Echo"},
        {57487, "Time Sync"},
        {57488, "IDENT Server"},
        {57490, "Winsock Info"},
        {57489, "Preferences"},
        {57491, "Common error messages:"},
    };
    const auto sections = BriefHelp::sections();
    // The one section more is the contact section at index 0. This must be an ASSERT, because the
    // loop below reads sections[i + 1] without a check of its own.
    ASSERT_EQ(sections.size(), std::size(expected) + 1);

    // The contact lines, then the heading of the whole help.
    EXPECT_EQ(sections[0].id, 57473);
    const QStringList contact = lines(sections[0].text);
    EXPECT_TRUE(contact.contains("Brief help by functional client:"));
    EXPECT_TRUE(contact.filter("lanterna@corvane.example").size() == 1);

    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].second);
        const BriefHelp::Section& section = sections[i + 1];
        EXPECT_EQ(section.id, expected[i].first);
        const QStringList sectionLines = lines(section.text);
        EXPECT_EQ(sectionLines.first(), expected[i].second);
        // The explanation is there, indented under its title.
        ASSERT_GT(sectionLines.size(), 1);
        // An empty line inside a section fails too, since it does not start with a tab.
        for (const QString& line : sectionLines.mid(1))
            EXPECT_TRUE(line.startsWith('\t')) << line.toStdString();
    }
}

TEST(BriefHelpTest, TheCommonErrorsAreTheTextsTheProgramShows)
{
    // The error messages are looked for in the last section only, the one the test above expects
    // to have id 57491.
    const QString errors = QString::fromUtf8(BriefHelp::sections().back().text);
    for (const char* text :
         {"Connection refused", "Connection timed out", "Request timed out.", "Host not found",
          "Error getting host address:", "Raw sockets not available/usable.", "CAP_NET_RAW"})
        EXPECT_TRUE(errors.contains(text)) << text;
}

TEST(BriefHelpTest, TheHelpTabHoldsTheTextAndOffersOnlyPrintAndFind)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");
    RecordingSheet sheet;
    app.sheet = &sheet;
    CHelpTab page(app);
    // No view is attached, so creation and activation have to work on a page without one.
    page.onCreate();
    page.onActivate();
    EXPECT_EQ(page.resultsText(), BriefHelp::text());
    EXPECT_TRUE(sheet.buttons[SheetView::Print]);
    EXPECT_TRUE(sheet.buttons[SheetView::Find]);
    EXPECT_FALSE(sheet.buttons[SheetView::SaveToFile]);
    EXPECT_FALSE(sheet.buttons[SheetView::Copy]);
    EXPECT_FALSE(sheet.buttons[SheetView::AutoPaste]);
    EXPECT_FALSE(sheet.okVisible);
    EXPECT_FALSE(BriefHelp::acknowledgements().filter("ldns").isEmpty());
    EXPECT_FALSE(BriefHelp::acknowledgements().filter("Qt").isEmpty());
}

} // namespace
