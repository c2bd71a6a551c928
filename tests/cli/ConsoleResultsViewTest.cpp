/*
 * Drives a ConsoleResultsView over two in-memory streams and compares the exact text each ends up
 * with. A run goes in a fixed order: pane text set before startStreaming() is held back, the calls
 * after it write as they come, and finish() ends a line left open. The view remembers what it has
 * written, so a later setPaneText() may add only the new part or start over. Error texts take the
 * second stream but share that memory. Control and invisible characters come out as visible marks.
 */
#include "cli/ConsoleResultsView.h"

#include <gtest/gtest.h>

namespace {
// Members are built in the order declared: the strings first, then the streams that point at them,
// then the view that takes the streams. Changing the order would hand out references to members
// not yet built.
struct Console {
    QString out;
    QString err;
    QTextStream stream{&out};
    QTextStream errStream{&err};
    ConsoleResultsView view{stream, errStream};
};
} // namespace

// Output is compared between calls as well as at the end, so a view that held text back until a
// line feed or finish() would fail here.
TEST(ConsoleResultsView, WritesEachPieceAtOnceAndEndsTheLastLine)
{
    Console console;
    console.view.startStreaming();
    // Emptying the pane writes nothing, not even a line feed, so the header that follows stands at
    // the very start of the output.
    console.view.setPaneText("");
    console.view.setPaneText("[host]\n\n");
    EXPECT_EQ(console.out, "[host]\n\n");
    console.view.appendPaneText("a line split ");
    EXPECT_EQ(console.out, "[host]\n\na line split ") << "a piece is written before its line ends";
    // This piece completes the open line, and its escape character comes out as the two characters
    // ^[ so a terminal would not act on it. "last" has no line feed; the one after it in the
    // expected text comes from finish().
    console.view.appendPaneText("in two\n\x1b[2Jlast");
    console.view.finish();
    EXPECT_EQ(console.out, "[host]\n\na line split in two\n^[[2Jlast\n");
}

// The text set before startStreaming() is pending, and the first call of the command decides its
// fate: an append keeps it and writes it first, a set drops it, and with no call at all finish()
// writes it.
TEST(ConsoleResultsView, TheDescriptionIsWrittenOnlyIfTheCommandLeavesIt)
{
    struct Case {
        const char* name;
        std::function<void(ConsoleResultsView&)> command;
        QString out;
    };
    const Case cases[] = {
        {"refused before it starts", [](ConsoleResultsView&) {}, "The tab's description.\n"},
        {"emptied first", [](ConsoleResultsView& view) { view.setPaneText(""); }, ""},
        {"replaced", [](ConsoleResultsView& view) { view.setPaneText("Host is missing."); },
         "Host is missing.\n"},
        {"extended", [](ConsoleResultsView& view) { view.appendPaneText("More."); },
         "The tab's description.\nMore.\n"},
    };
    for (const Case& c : cases) {
        Console console;
        console.view.setPaneText("The tab's description.\n");
        console.view.startStreaming();
        c.command(console.view);
        console.view.finish();
        EXPECT_EQ(console.out, c.out) << c.name;
    }
}

// Each replacement is compared with "Header\nfirst part", which is already out and has no line
// end. That open line is why the second and third cases need a line feed before the new text,
// while the first goes on along the same line with ", and more".
TEST(ConsoleResultsView, AReplacedTextFollowsWhatWasWritten)
{
    struct Case {
        const char* name;
        QString replacement;
        QString out;
    };
    const Case cases[] = {
        // A text that only grows what was written adds just the new part.
        {"extends it", "Header\nfirst part, and more", "Header\nfirst part, and more\n"},
        // An error that replaces the reply so far starts on a line of its own.
        {"differs", "Error receiving data:\nreset", "Header\nfirst part\nError receiving data:\nreset\n"},
        // The same text given again is given anew.
        {"is the same", "Header\nfirst part", "Header\nfirst part\nHeader\nfirst part\n"},
    };
    for (const Case& c : cases) {
        Console console;
        console.view.startStreaming();
        console.view.setPaneText("Header\n");
        console.view.appendPaneText("first part");
        console.view.setPaneText(c.replacement);
        console.view.finish();
        EXPECT_EQ(console.out, c.out) << c.name;
    }
}

// In this mode pieces carry their line feed in front, as in "\nReply 1", so a reply would
// otherwise stay an open line until the next one came.
TEST(ConsoleResultsView, WholeLinePiecesEndTheirLineAtOnce)
{
    Console console;
    console.view.setPiecesAreWholeLines(true);
    console.view.startStreaming();
    // Pane form: the page's CR LF pairs arrive as line feeds.
    console.view.setPaneText("Pinging host\n");
    // The blank line before "Reply 1" is kept because the line feed that ended "Pinging host" was
    // in the text itself, not supplied by the view.
    console.view.appendPaneText("\nReply 1");
    EXPECT_EQ(console.out, "Pinging host\n\nReply 1\n") << "the reply's line is ended before the next comes";
    console.view.appendPaneText("\nReply 2");
    // The view has already ended the line of "Reply 2", so the first line feed here is taken as
    // that line end and only the second shows, as one blank line. Writing both would give two.
    console.view.appendPaneText("\n\nStatistics");
    console.view.finish();
    EXPECT_EQ(console.out, "Pinging host\n\nReply 1\nReply 2\n\nStatistics\n");
}

TEST(ConsoleResultsView, ALargeTextIsWrittenWholeAndThenOnlyWhatIsAdded)
{
    // Past the size written at a time, with controls and surrogate pairs all along.
    QString page;
    // Comes to 628,890 UTF-16 units, the emoji counting as two, which is more than nine blocks of
    // 64 Ki. Line numbers of growing length shift the controls and pairs against the block
    // boundaries.
    for (int i = 0; i < 40000; ++i)
        page += QStringLiteral("line %1 \x01 \U0001F600\n").arg(i);
    QString expected = page;
    expected.replace(QChar(u'\x01'), QStringLiteral("^A"));
    Console console;
    console.view.startStreaming();
    console.view.setPaneText(page);
    EXPECT_EQ(console.out, expected);
    // The page holds the raw control where the output holds ^A, yet the longer page still counts
    // as an extension, so just "end" is added.
    console.view.setPaneText(page + "end");
    // Differs from the text before it only at the "E", near the very end, and still the whole page
    // is written again.
    console.view.setPaneText(page + "End");
    console.view.finish();
    // A text that differs from what was written starts over on a line of its own.
    EXPECT_EQ(console.out, expected + "end\n" + expected + "End\n");
}

// A page that shows each event in place of the last one (a server's log) has
// every event written, the same line many times over too.
TEST(ConsoleResultsView, EachReplacementIsWrittenThoughItRepeatsTheLast)
{
    Console console;
    console.view.startStreaming();
    for (int i = 0; i < 10; ++i)
        console.view.setPaneText("Sun, 03 Jan 2027 04:00:00 IP: 127.0.0.1 - 1, 2 : USERID : UNIX : user\n");
    console.view.setPaneText("unended");
    // The first "unended" left its line open, so the repeat has to start with a line feed;
    // finish() then ends the second.
    console.view.setPaneText("unended");
    console.view.finish();
    EXPECT_EQ(console.out.count("IP: 127.0.0.1"), 10) << console.out.toStdString();
    EXPECT_TRUE(console.out.endsWith("user\nunended\nunended\n")) << console.out.toStdString();
}

TEST(ConsoleResultsView, AnInvisibleCharacterAtTheEndOfAPieceWrittenIsMarked)
{
    // The console writes 64 Ki characters at a time; a tag character's two
    // surrogates straddle that boundary here.
    const char32_t tag = 0xE0041;
    // The 65,535 letters fill indexes 0 to 65534, so the high surrogate is the last unit of the
    // first block and the low one the first of the next. The two must be joined to give the single
    // mark <U+E0041>.
    const QString page = QString(64 * 1024 - 1, u'a') + QString::fromUcs4(&tag, 1) + QChar(0x202E) + "z";
    Console console;
    console.view.startStreaming();
    console.view.appendPaneText(page);
    console.view.finish();
    EXPECT_EQ(console.out, QString(64 * 1024 - 1, u'a') + "<U+E0041><U+202E>z\n");
}

// An error text goes to standard error on lines of its own, and what stands in
// the pane with it counts as written: standard output holds results only.
TEST(ConsoleResultsView, ErrorTextsGoToStandardError)
{
    struct Case {
        const char* name;
        std::function<void(ConsoleResultsView&)> command;
        QString out;
        QString err;
    };
    const Case cases[] = {
        {"in place of the description",
         [](ConsoleResultsView& view) { view.setPaneErrorText("Host is missing."); }, "",
         "Host is missing.\n"},
        {"in place of a reply cut short",
         [](ConsoleResultsView& view) {
             // The open line "partial" is ended on standard output before the error goes to the
             // other stream. The error's own last line feed is not doubled.
             view.setPaneText("[host]\n\n");
             view.appendPaneText("partial");
             view.setPaneErrorText("Error receiving data:\n\x1b[2Jreset\n");
         },
         "[host]\n\npartial\n", "Error receiving data:\n^[[2Jreset\n"},
        {"after the results",
         [](ConsoleResultsView& view) {
             // The line feed in front of the appended error shows on neither stream: the error
             // starts at once, and "Ready" follows the listing without a gap.
             view.setPaneText("Listing domain [zone]\n");
             view.appendPaneErrorText("\nZone transfer of zone refused\n");
             view.appendPaneText("Ready\n");
         },
         "Listing domain [zone]\nReady\n", "Zone transfer of zone refused\n"},
        {"extended by the next text",
         [](ConsoleResultsView& view) {
             // "Error\n" counts as written although it went to standard error, so the next text
             // extends it and only "the rest" reaches standard output.
             view.setPaneErrorText("Error\n");
             view.setPaneText("Error\nthe rest");
         },
         "the rest\n", "Error\n"},
    };
    // Discarding empties standard output in every row and must leave the error stream unchanged.
    for (const bool discarding : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Console console;
            console.view.setDiscarding(discarding);
            console.view.setPaneText("The tab's description.\n");
            console.view.startStreaming();
            // False although a description is set and streaming has begun. Once an error text is
            // given it stays true, also when ordinary text follows, as in the last two rows.
            EXPECT_FALSE(console.view.errorShown());
            c.command(console.view);
            console.view.finish();
            EXPECT_EQ(console.out, discarding ? QString() : c.out);
            EXPECT_EQ(console.err, c.err) << "also beside the records of --json";
            EXPECT_TRUE(console.view.errorShown());
        }
    }
}

// The answer concerns what really reached standard output, not the last piece given: a line ended
// by the view counts as ended, and a discarded piece leaves no line open.
TEST(ConsoleResultsView, TellsWhetherStandardOutputIsPartWayThroughALine)
{
    struct Case {
        const char* name;
        std::function<void(ConsoleResultsView&)> command;
        bool midLine;
    };
    const Case cases[] = {
        {"nothing written", [](ConsoleResultsView&) {}, false},
        {"a piece without its line end",
         [](ConsoleResultsView& view) { view.appendPaneText("[host]\nhalf"); }, true},
        {"whole lines", [](ConsoleResultsView& view) { view.appendPaneText("[host]\n"); }, false},
        {"a line a page ends at once",
         [](ConsoleResultsView& view) {
             view.setPiecesAreWholeLines(true);
             view.appendPaneText("\nReply from 127.0.0.1");
         },
         false},
        {"an error after half a line",
         [](ConsoleResultsView& view) {
             // The error has to end the open "half" first, so the answer is false although no line
             // feed was given.
             view.appendPaneText("half");
             view.appendPaneErrorText("failed");
         },
         false},
        {"discarded for records",
         [](ConsoleResultsView& view) {
             view.setDiscarding(true);
             view.appendPaneText("half");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Console console;
        console.view.startStreaming();
        c.command(console.view);
        // Asked before finish(), which would end the open line and make every row false.
        EXPECT_EQ(console.view.midLine(), c.midLine);
    }
}
