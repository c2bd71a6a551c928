// The service session driven through the Quote tab against scripted servers on
// loopback, and through a tab of its own that sends a request.
#include "services/CQuote.h"
#include "services/ServicePageHarness.h"

#include "fixtures/ScriptedTcpServer.h"
#include "fixtures/ScriptedUdpServer.h"
#include "fixtures/XinetdServer.h"
#include "support/SocketsError.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Server = ScriptedTcpServer;
using State = ServiceSession::State;

// The header is set in one piece once the connection is open, before any of the reply. It names
// the host as entered, so tests that enter a name spell out a header of their own.
const QString kHeader = "[127.0.0.1]\r\n\r\n";
// The marker brings its own line break. After a reply that already ends with a line end, it is
// therefore set off by an empty line.
const QString kEndMarker = "\r\n[End of quote message]";

// Each test gets a fresh page, settings and recorded lists. Cases looped inside one test share
// them, so such tests look at `last()` or clear a list before they compare.
class QuoteSessionTest : public ::testing::Test {
protected:
    // Starts `server` with `script` and points the page at it.
    void serve(Server& server, std::vector<Server::Step> script)
    {
        QString error;
        // A failed ASSERT here leaves just this helper, with the failure recorded. The test that
        // called it still goes on, with the page's port unchanged.
        ASSERT_TRUE(server.start(std::move(script), &error)) << error.toStdString();
        tab.page->setServicePort(server.port());
    }
    // Picks the appended texts out of the pane's recorded calls, in call order. "append: " is 8
    // characters long, so `mid(8)` leaves exactly the text; other calls such as "setText" are
    // skipped.
    QStringList appendedPieces() const
    {
        QStringList pieces;
        for (const QString& call : tab.pane.calls) {
            if (call.startsWith("append: "))
                pieces << call.mid(8);
        }
        return pieces;
    }

    // As a fixture member this outlives the servers declared inside a test body, so a page may
    // still exist when its server is destroyed.
    ServicePageHarness<CQuote> tab;
};

QByteArray longQuote()
{
    QByteArray text;
    for (int line = 0; text.size() < 10000; ++line)
        text += "Line " + QByteArray::number(line) + " of a quote that goes on and on.\n";
    return text;
}

} // namespace

TEST_F(QuoteSessionTest, RepliesAreConvertedAndEndWithTheEndMarker)
{
    // The expected form differs from the bytes sent in the line ends alone: each LF becomes CR LF.
    // The ASCII text makes `fromLatin1` exact.
    const QByteArray quote = longQuote();
    QString longShown = QString::fromLatin1(quote);
    longShown.replace("\n", "\r\n");
    struct Case {
        const char* name;
        std::vector<Server::Step> script;
        QString expected; // between the header and the end marker
    };
    // The rows pin down the conversion. NUL bytes vanish, a lone CR or LF becomes CR LF, and an
    // existing CR LF stays one line end. Bytes that are not valid UTF-8 become U+FFFD. The binary
    // row passes its length, 11, because the literal would otherwise end at its NUL. The split
    // rows need state kept between reads: C3 then A9 must give one U+00E9, and a CR must wait to
    // see whether an LF follows, while CR CR counts as two line ends.
    const Case cases[] = {
        {"short quote", {Server::send("Carpe diem.\n")}, "Carpe diem.\r\n"},
        {"closes without sending", {}, ""},
        {"several writes, more than one chunk",
         {Server::send(quote.left(3000)), Server::pause(50), Server::send(quote.mid(3000, 5000)),
          Server::pause(50), Server::send(quote.mid(8000))},
         longShown},
        {"NUL bytes, bare CR and binary",
         {Server::send(QByteArray("a\0b\rc\r\nd\n\xff\x01", 11))},
         QString("ab\r\nc\r\nd\r\n") + QChar(0xFFFD) + QChar(0x01)},
        {"a character split between writes",
         {Server::send("caf\xc3"), Server::pause(50), Server::send("\xa9\n")},
         QString("caf") + QChar(0xE9) + "\r\n"},
        {"a reply that ends inside a character", {Server::send("caf\xc3")}, QString("caf") + QChar(0xFFFD)},
        {"a CR LF split between writes",
         {Server::send("one\r"), Server::pause(50), Server::send("\ntwo\r"), Server::pause(50),
          Server::send("\rthree")},
         "one\r\ntwo\r\n\r\nthree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        serve(server, c.script);
        // The page and pane are reused for the next case, so the recorded calls of the one before
        // are dropped first.
        tab.pane.calls.clear();
        ASSERT_TRUE(tab.run("127.0.0.1"));
        EXPECT_EQ(tab.page->results().text(), kHeader + c.expected + kEndMarker);
        // The pane holds its own form of the text, with LF line ends, so the comparison goes
        // through the same `paneText` conversion. It catches a pane that has drifted from the
        // results after many appends.
        EXPECT_EQ(tab.pane.paneText, ResultsPane::paneText(tab.page->results().text(), false));
        EXPECT_EQ(tab.finished.last(), true);
        EXPECT_EQ(tab.page->state(), State::Idle);
        EXPECT_FALSE(tab.page->isBusy());
        EXPECT_EQ(tab.page->statusText(), "Ready.");
        EXPECT_EQ(tab.animation.last(), false);
    }
}

TEST_F(QuoteSessionTest, ALongQuoteIsAppendedChunkByChunkInOrder)
{
    const QByteArray quote = longQuote();
    Server server;
    // The quote goes out as 5000 and then 5017 bytes. Both writes exceed one receive buffer, so
    // neither can arrive in a single read.
    serve(server, {Server::send(quote.left(5000)), Server::pause(100), Server::send(quote.mid(5000))});
    tab.pane.calls.clear();
    ASSERT_TRUE(tab.run("127.0.0.1"));
    const QStringList pieces = appendedPieces();
    ASSERT_GE(pieces.size(), 4); // at least three chunks of at most 4096 bytes, then the end marker
    // The end marker is appended by a call of its own, after the last chunk. It is left out of the
    // joining below.
    EXPECT_EQ(pieces.last(), ResultsPane::paneText(kEndMarker, false));
    QString joined;
    for (const QString& piece : pieces.mid(0, pieces.size() - 1)) {
        // The quote is ASCII, one character to a byte, and the pane form adds no characters. The
        // buffer size in bytes thus bounds the length of a piece as well.
        EXPECT_LE(piece.size(), ServiceSession::kReceiveBufferSize);
        joined += piece;
    }
    // The joined pieces match the quote with its bare LFs, because the pane form turns the CR LF
    // of the results back into LF.
    EXPECT_EQ(joined, QString::fromLatin1(quote));
    // The header was set once; everything after it was appended.
    EXPECT_EQ(tab.pane.calls.count("setText"), 2); // emptied, then the header
}

TEST_F(QuoteSessionTest, ADottedAddressConnectsWithoutALookup)
{
    Server server;
    serve(server, {Server::send("Quote.\n")});
    ASSERT_TRUE(tab.run("127.0.0.1"));
    // The first "Ready." is there before any command. What matters is the absence of "Getting host
    // by name.": a dotted address goes straight to connecting.
    EXPECT_EQ(tab.statuses(),
              (QStringList{"Ready.", "Connecting to remote host.", "Host contacted. Waiting for reply...",
                           "Receiving data...", "Ready."}));
    // The animation is switched on once and off once, with no flicker between the connecting,
    // waiting and receiving stages.
    EXPECT_EQ(tab.animation, (QList<bool>{true, false}));
}

TEST_F(QuoteSessionTest, ANameIsLookedUpFirst)
{
    Server server;
    serve(server, {Server::send("Quote.\n")});
    // The blanks around the name are trimmed before it is used, so neither the host field nor the
    // header keeps them.
    ASSERT_TRUE(tab.run("  localhost  "));
    EXPECT_EQ(tab.page->hostText(), "localhost");
    // The header shows the name that was entered, not the address the lookup found.
    EXPECT_EQ(tab.page->results().text(), "[localhost]\r\n\r\nQuote.\r\n" + kEndMarker);
    // Just the start of the list is compared; the stages after connecting are the same as for a
    // dotted address.
    EXPECT_EQ(tab.statuses().mid(0, 3),
              (QStringList{"Ready.", "Getting host by name.", "Connecting to remote host."}));
}

TEST_F(QuoteSessionTest, FailuresShowTheirTextAndReturnToIdle)
{
    struct Case {
        const char* host;
        QString text; // with "%s" for the sockets error
        QList<int> allowedErrors;
    };
    // The first host needs no lookup and fails at the connect, since nothing listens on the port.
    // The second uses the reserved top-level domain "invalid", which does not resolve, so it fails
    // before any connect.
    const Case cases[] = {
        {"127.0.0.1", "Error connecting to host:\r\n%s", {WSAECONNREFUSED}},
        {"no-such-host.invalid", "Error getting host address:\r\n%s", {WSAHOST_NOT_FOUND}},
    };
    tab.page->setServicePort(unusedLoopbackPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // A resolver may take its time to report an unknown name, hence the limit of 15 seconds.
        ASSERT_TRUE(tab.run(c.host, 15000));
        QStringList allowed;
        // A case passes if the pane shows the text of any error on its list. The case is const, so
        // the template is copied before `replace`, which works in place.
        for (int error : c.allowedErrors)
            allowed << QString(c.text).replace("%s", socketsErrorText(error));
        // The whole text is compared, so this also shows that no header or end marker surrounds
        // the error.
        EXPECT_TRUE(allowed.contains(tab.page->results().text())) << tab.page->results().text().toStdString();
        EXPECT_EQ(tab.finished.last(), false);
        EXPECT_EQ(tab.page->state(), State::Idle);
        EXPECT_EQ(tab.page->statusText(), "Ready.");
        EXPECT_EQ(tab.animation.last(), false);
    }
}

TEST_F(QuoteSessionTest, AResetConnectionShowsTheReceiveErrorAndStopsTheTimer)
{
    Server server;
    // The pause gives the page time to read "Partial" before the reset. A reset can discard data
    // not yet read, and without a chunk the receive timer would not be running.
    serve(server, {Server::send("Partial"), Server::pause(100), Server::reset()});
    // The chunk starts the receive timer; the error must end it.
    tab.page->setReceiveTimeout(300);
    ASSERT_TRUE(tab.run("127.0.0.1"));
    // The error replaces what was received, and no end marker follows.
    EXPECT_EQ(tab.page->results().text(), "Error receiving data:\r\n" + socketsErrorText(WSAECONNRESET));
    // A failed session reports false, and reports it once.
    EXPECT_EQ(tab.finished, (QList<bool>{false}));
    EXPECT_EQ(tab.page->state(), State::Idle);
    EXPECT_EQ(tab.animation.last(), false);
    const QStringList statuses = tab.statuses();
    EXPECT_EQ(statuses.mid(statuses.size() - 2), (QStringList{"Receiving data...", "Ready."}));

    // The condition is never true, so this waits out its full 500 ms. That is longer than the 300
    // ms of the receive timer, which would have fired by the end had it been left running.
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(tab.statuses(), statuses) << "a receive timer left running stops the idle page";
    EXPECT_EQ(tab.finished.size(), 1);
}

TEST_F(QuoteSessionTest, AddressZeroEndsAtOnceWithAnEmptyPane)
{
    // The address 0 is accepted as an entry, but the session ends before any connect. It counts as
    // a success without data: finished is true, and the pane is emptied and given neither header
    // nor end marker.
    ASSERT_TRUE(tab.run("0.0.0.0"));
    EXPECT_EQ(tab.page->results().text(), "");
    EXPECT_EQ(tab.pane.paneText, "");
    // The second "Ready." comes from the end of the session. No lookup or connecting text stands
    // between the two.
    EXPECT_EQ(tab.statuses(), (QStringList{"Ready.", "Ready."}));
    EXPECT_EQ(tab.finished, (QList<bool>{true}));
    EXPECT_EQ(tab.quietEnds, QList{PageBase::QuietEnd::NoAddress}) << "the results do not say why it ended";
}

TEST_F(QuoteSessionTest, AnEmptyEntryIsRefusedAndNothingIsRecorded)
{
    // A null string and one of blanks and a tab are treated alike, because the entry is trimmed
    // before it is tested for being empty.
    for (const QString& entry : {QString(), QString("   \t ")}) {
        // The count is reset for each entry so that one beep per refusal can be checked.
        tab.view.beeps = 0;
        tab.command(entry);
        EXPECT_EQ(tab.view.beeps, 1);
        EXPECT_EQ(tab.page->results().text(), "Host Computer Name is missing.");
        EXPECT_FALSE(tab.page->isBusy());
        EXPECT_EQ(tab.finished.last(), false);
    }
    // The refusal comes before the animation starts and before anything is saved. Reading the
    // setting returns the default passed in, "absent", which shows that the key was not written.
    EXPECT_TRUE(tab.animation.isEmpty());
    EXPECT_FALSE(QFile::exists(tab.app.dataFilePath("quote.dat")));
    EXPECT_EQ(tab.settings.readText("QuoteSetup", "lastQuery", "absent"), "absent");
}

TEST_F(QuoteSessionTest, AnEntryTheFieldCannotTakeIsRefusedBeforeAnythingElse)
{
    // A server on the first address tells whether anything was sent.
    Server server;
    serve(server, {Server::send("Quote.\n")});
    // The text the page shows before any command. This kind of refusal must leave it standing,
    // unlike an empty entry, whose message replaces it.
    const QString description = tab.page->results().text();
    const struct {
        QString entry;
        QString message;
    } cases[] = {
        {QString(256, 'a'), "Please enter no more than 255 characters."},
        {"127.0.0.1\n10.6.6.6", "Please enter no control characters or line breaks."},
        {"127.0.0.1\tlocalhost", "Please enter no control characters or line breaks."},
        {QString("127.0.0.1") + QChar(0x2028) + "x", "Please enter no control characters or line breaks."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.left(40).toStdString());
        // Cleared for each case, so the comparison also shows that exactly one box appears. After
        // the loop the last case's box is still in the list, which the check near the end of the
        // test relies on.
        tab.view.messageBoxes.clear();
        tab.command(c.entry);
        EXPECT_EQ(tab.view.messageBoxes,
                  (QList<RecordingView::MessageBox>{{c.message, "Quote", PageView::Icon::Exclamation}}));
        // The focus returns to the host field so that the entry can be corrected. The message box
        // stands in for the beep that other refusals give.
        EXPECT_EQ(tab.view.focusHistory.last(), tab.hostId());
        EXPECT_EQ(tab.page->results().text(), description);
        EXPECT_EQ(tab.view.beeps, 0);
        EXPECT_FALSE(tab.page->isBusy());
    }
    // A connection made by mistake would take a moment to reach the server, so it is given 100 ms
    // before the count is read.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(server.acceptedCount(), 0);
    EXPECT_FALSE(QFile::exists(tab.app.dataFilePath("quote.dat")));
    EXPECT_EQ(tab.settings.readText("QuoteSetup", "lastQuery", "absent"), "absent");
    // One false per refused entry, four in all: a refusal also counts as an end that failed.
    EXPECT_EQ(tab.finished, (QList<bool>(std::size(cases), false)));

    // A line break at the end is white space, trimmed like any other.
    ASSERT_TRUE(tab.run("127.0.0.1\r\n"));
    EXPECT_EQ(tab.page->results().text(), kHeader + "Quote.\r\n" + kEndMarker);

    // 255 characters are taken; trimmed, this one is the address 0, which ends at once.
    const QString longest = "0.0.0.0" + QString(248, ' ');
    ASSERT_EQ(longest.size(), 255);
    ASSERT_TRUE(tab.run(longest));
    // The one box left from the loop above: neither of the two accepted entries added another.
    EXPECT_EQ(tab.view.messageBoxes.size(), 1);
    EXPECT_EQ(tab.settings.readText("QuoteSetup", "lastQuery", ""), "0.0.0.0");
}

TEST_F(QuoteSessionTest, HistoryGetsNewEntriesOnceAndLastQueryEveryTime)
{
    ASSERT_TRUE(tab.run("0.0.0.0"));
    tab.page->setServicePort(unusedLoopbackPort());
    // This connection is refused, yet the entry is recorded. Recording happens when the command is
    // given and does not depend on how the session ends.
    ASSERT_TRUE(tab.run("127.0.0.2"));
    ASSERT_TRUE(tab.run(" 0.0.0.0"));
    // The list runs from newest to oldest. The third entry equals the first once trimmed, so it is
    // not added again, and the older one is not moved to the front either.
    EXPECT_EQ(tab.page->hostHistory().entries(), (QStringList{"127.0.0.2", "0.0.0.0"}));
    QFile file(tab.app.dataFilePath("quote.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file runs the other way, oldest first, with a CR LF after every entry.
    EXPECT_EQ(file.readAll(), "0.0.0.0\r\n127.0.0.2\r\n");
    EXPECT_EQ(tab.settings.readText("QuoteSetup", "lastQuery", ""), "0.0.0.0");

    // Letter case does not make a new entry.
    ASSERT_TRUE(tab.run("LocalHost"));
    ASSERT_TRUE(tab.run("localhost"));
    // The spelling entered first stays in the history, while the last query takes the newer
    // spelling.
    EXPECT_EQ(tab.page->hostHistory().entries(), (QStringList{"LocalHost", "127.0.0.2", "0.0.0.0"}));
    EXPECT_EQ(tab.settings.readText("QuoteSetup", "lastQuery", ""), "localhost");
}

TEST_F(QuoteSessionTest, AServerThatNeverSendsKeepsThePageBusyUntilStop)
{
    Server server;
    serve(server, {Server::hold()});
    // No time limit applies before the first chunk.
    tab.page->setReceiveTimeout(50);
    tab.command("127.0.0.1");
    ASSERT_TRUE(waitUntil([&] { return tab.page->state() == State::Waiting; }));
    // Six times the receive timeout of 50 ms. That timer starts with the first chunk, so the page
    // must still be waiting afterwards.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(tab.page->state(), State::Waiting);
    EXPECT_EQ(tab.page->statusText(), "Host contacted. Waiting for reply...");

    // A second command while busy beeps and changes nothing.
    const QStringList paneCalls = tab.pane.calls;
    tab.command("0.0.0.0");
    EXPECT_EQ(tab.view.beeps, 1);
    EXPECT_EQ(tab.pane.calls, paneCalls);
    EXPECT_EQ(tab.page->state(), State::Waiting);
    // The second entry is missing from the history: the busy check comes before the recording.
    EXPECT_EQ(tab.page->hostHistory().entries(), QStringList{"127.0.0.1"});

    tab.page->onStop();
    // No wait is needed before these checks, since Stop ends the session before it returns.
    EXPECT_EQ(tab.statuses().mid(tab.statuses().size() - 2),
              (QStringList{"Attempting cancellation...", "Ready."}));
    // Stop leaves out the end marker, because the reply did not reach its own end. The session
    // still finishes with true, as stopping is not an error.
    EXPECT_EQ(tab.page->results().text(), kHeader);
    EXPECT_EQ(tab.finished, (QList<bool>{true}));
    EXPECT_TRUE(tab.quietEnds.isEmpty()) << "the user stopped it, and knows why";
    EXPECT_EQ(tab.view.focusHistory.last(), tab.hostId());
    EXPECT_TRUE(waitUntil([&] { return server.clientWentAway(); })) << "Stop closes the connection";
}

TEST_F(QuoteSessionTest, SilenceAfterAChunkEndsLikeStopWithTheDataKept)
{
    Server server;
    serve(server, {Server::send("First part."), Server::hold()});
    tab.page->setReceiveTimeout(200);
    ASSERT_TRUE(tab.run("127.0.0.1"));
    // The received text stays and no end marker follows. This differs from a receive error, which
    // replaces the whole text.
    EXPECT_EQ(tab.page->results().text(), kHeader + "First part.");
    EXPECT_EQ(tab.statuses().mid(tab.statuses().size() - 3),
              (QStringList{"Receiving data...", "Attempting cancellation...", "Ready."}));
    EXPECT_EQ(tab.finished, (QList<bool>{true}));
    // The texts are the same as after a Stop, so the quiet end is what tells the user that a timer
    // ended the session.
    EXPECT_EQ(tab.quietEnds, QList{PageBase::QuietEnd::ReceiveTimedOut});
    EXPECT_TRUE(waitUntil([&] { return server.clientWentAway(); }));
}

TEST_F(QuoteSessionTest, AReplyPastTheBoundEndsWithOneLineThatCountsTheRest)
{
    struct Case {
        const char* name;
        qint64 bound;
        std::vector<Server::Step> script;
        QString expected; // between the header and the end marker
    };
    // The bound counts the bytes of the reply before conversion. In the second row 17 bytes
    // arrive, 10 are shown and 7 are counted. The count starts on a new line, with a line break
    // added unless the text already ends with one, as after "abc\n". Chunks add up: 3 + 5 + 3
    // bytes against a bound of 6 leave 5. A bound of 4 cuts the two-byte character in half, so its
    // first byte is shown as U+FFFD, and the second byte and "!" are counted.
    const Case cases[] = {
        {"within the bound", 10, {Server::send("0123456789")}, "0123456789"},
        {"cut in one chunk", 10, {Server::send("0123456789abcdef\n")}, "0123456789\r\n[7 bytes not shown]"},
        {"cut after a line end", 4, {Server::send("abc\nxyz")}, "abc\r\n[3 bytes not shown]"},
        {"later chunks only counted",
         6,
         {Server::send("abc"), Server::pause(50), Server::send("defgh"), Server::pause(50),
          Server::send("ijk")},
         "abcdef\r\n[5 bytes not shown]"},
        {"cut inside a character",
         4,
         {Server::send("caf\xc3\xa9!")},
         QString("caf") + QChar(0xFFFD) + "\r\n[2 bytes not shown]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        serve(server, c.script);
        tab.page->setMaxReplyBytes(c.bound);
        ASSERT_TRUE(tab.run("127.0.0.1"));
        EXPECT_EQ(tab.page->results().text(), kHeader + c.expected + kEndMarker);
        EXPECT_EQ(tab.finished.last(), true);
    }

    // An endless reply keeps what fits; Stop adds the count of the rest.
    Server endless;
    serve(endless, {Server::sendForever("0123456789")});
    tab.page->setMaxReplyBytes(25);
    tab.command("127.0.0.1");
    // 25 bytes of this reply make 25 characters, so the pane is full at the length of the header
    // plus 25.
    ASSERT_TRUE(waitUntil([&] { return tab.page->results().text().size() >= kHeader.size() + 25; }));
    // Time for the reply to run past the bound. A reply that just fills it gets no count line, as
    // the first case above shows.
    waitUntil([] { return false; }, 100);
    tab.page->onStop();
    // How much arrives before Stop depends on timing, so the number is matched by a pattern. The
    // kept text is exact: two runs of ten digits and one of five. The closing `$` also rules out
    // an end marker.
    static const QRegularExpression stopped(
        R"(^\[127\.0\.0\.1\]\r\n\r\n0123456789012345678901234\r\n\[\d+ bytes not shown\]$)");
    EXPECT_TRUE(stopped.match(tab.page->results().text()).hasMatch())
        << tab.page->results().text().toStdString();
    EXPECT_EQ(tab.page->state(), State::Idle);
}

TEST_F(QuoteSessionTest, StopEndsEveryStateAndDropsWhatWasUnderWay)
{
    // Stop while idle only shows its two texts.
    const QString description = tab.page->results().text();
    tab.page->onStop();
    // The first "Ready." was there before the Stop; the other two texts are its own. No finish is
    // reported, as no session was running.
    EXPECT_EQ(tab.statuses(), (QStringList{"Ready.", "Attempting cancellation...", "Ready."}));
    EXPECT_EQ(tab.page->results().text(), description);
    EXPECT_TRUE(tab.finished.isEmpty());

    // Stopped while resolving, a dotted address is never connected to; nor is
    // a name whose lookup was under way.
    Server server;
    serve(server, {Server::send("Never shown.\n")});
    // The server is shared by both rounds, since neither may reach it. A connection from either
    // would show in its accepted count.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        tab.command(host);
        // Even a dotted address is in the resolving state when the command returns. The connect
        // follows later from the event loop, which leaves room for a Stop in between.
        EXPECT_EQ(tab.page->state(), State::Resolving);
        tab.page->onStop();
        EXPECT_EQ(tab.page->state(), State::Idle);
        // A lookup cannot be assumed to halt at once. The wait lets a late answer arrive, which
        // must then be ignored rather than start a connect.
        waitUntil([] { return false; }, 200);
        EXPECT_EQ(server.acceptedCount(), 0);
        EXPECT_EQ(tab.page->statusText(), "Ready.");
    }

    // Closing the main window stops a running session; when idle it does nothing.
    Server holding;
    serve(holding, {Server::hold()});
    tab.command("127.0.0.1");
    ASSERT_TRUE(waitUntil([&] { return tab.page->state() == State::Waiting; }));
    tab.page->onReset();
    EXPECT_EQ(tab.page->state(), State::Idle);
    EXPECT_TRUE(waitUntil([&] { return holding.clientWentAway(); }));
    const QStringList statuses = tab.statuses();
    // Unlike Stop, a reset of an idle page does not even show its cancellation text, so the list
    // of statuses stays as it was.
    tab.page->onReset();
    EXPECT_EQ(tab.statuses(), statuses);
}

namespace {
// A tab that sends one line once connected, as the later clients do.
class RequestPage : public ServiceSession {
public:
    // Fields not set here keep their defaults, among them the texts for connecting and waiting
    // that the test below expects. The port is replaced by the scripted server's before the
    // command.
    static constexpr ServiceSession::TabData kData{
        .tabIndex = TabCatalog::Finger,
        .port = 79,
        .settingsSection = "RequestTest",
        .defaultHost = "localhost",
        .historyFile = "request.dat",
        .description = {0, "Sends a request."},
        .commandToolTip = {0, "Send."},
        .commandLabel = "Send",
        .commandButtonId = 1009,
        .helpLinkId = 1285,
        .endMarker = "\r\n[End]",
    };
    explicit RequestPage(AppContext& app) : ServiceSession(app, kData) {}

protected:
    QByteArray buildRequest() override
    {
        // Setting the status from inside the hook makes the moment of the call visible: it has to
        // fall between the connecting text and the waiting text.
        setStatusText(QStringLiteral("Sending request."));
        return "who\r\n";
    }
    QString headerLine() const override { return QStringLiteral("[who@") + hostText() + "]\r\n\r\n"; }
};
} // namespace

TEST(ServiceSessionRequestTest, TheRequestIsSentOnceConnected)
{
    ServicePageHarness<RequestPage> tab;
    Server server;
    QString error;
    // The server replies after it has read a full line, so the session can finish only if the
    // request was really sent.
    ASSERT_TRUE(server.start({Server::readLine(), Server::send("who is here\n")}, &error));
    tab.page->setServicePort(server.port());
    ASSERT_TRUE(tab.run("127.0.0.1"));
    EXPECT_EQ(server.received(), "who\r\n");
    // The empty line before "[End]" comes from two line ends in a row: the one of the reply and
    // the one that starts the marker.
    EXPECT_EQ(tab.page->results().text(), "[who@127.0.0.1]\r\n\r\nwho is here\r\n\r\n[End]");
    // Skips the "Ready." that stood there before the command.
    EXPECT_EQ(tab.statuses().mid(1, 3), (QStringList{"Connecting to remote host.", "Sending request.",
                                                     "Host contacted. Waiting for reply..."}));
}

namespace {
// A tab that uses the session the way a question-and-answer client does: texts
// of its own, a header written at command time, a check after the entry is
// recorded, reads held while a question of the server is open and an answer
// sent later on the same connection.
class AskingPage : public ServiceSession {
public:
    // With `headerWhenConnected` off, the connected step leaves the pane alone, so text written at
    // command time survives. The empty end marker adds nothing at the end. The lookup error takes
    // two values, the host first and then the error text.
    static constexpr ServiceSession::TabData kData{
        .tabIndex = TabCatalog::Whois,
        .port = 43,
        .settingsSection = "AskingTest",
        .defaultHost = "localhost",
        .historyFile = "asking.dat",
        .description = {0, "Asks."},
        .commandToolTip = {0, "Ask."},
        .commandLabel = "Ask",
        .commandButtonId = 1034,
        .helpLinkId = 1300,
        .endMarker = "",
        .hostControlId = 1033,
        .statusControlId = 1004,
        .animationControlId = 1056,
        .resultsControlId = 601,
        .gettingHostByName = {1, "Looking the server up."},
        .connecting = {2, "Calling the server."},
        .receiving = {3, "Hearing the server."},
        .lookupError = {4, "No address for [%s]:\r\n%s"},
        .headerWhenConnected = false,
    };
    explicit AskingPage(AppContext& app) : ServiceSession(app, kData) {}

    using ServiceSession::resumeReading;
    using ServiceSession::sendBytes;

    // The members from here on are public so that a test can set up the hooks before a command and
    // read the counts afterwards.
    QByteArray request = "question please\r\n";
    QString refusedTarget; // refused once recorded
    QString redirectTo;    // connected to instead of the entry
    int questions = 0;
    int ends = 0;

protected:
    // Runs after the entry is in the history and before any connect. Returning false gives up the
    // command; changing `*targetHost` sends the session elsewhere, while the host field and the
    // history keep what was entered.
    bool checkRecordedEntry(QString* targetHost) override
    {
        // Written before the check on the target, so a refusal has to replace this text with its
        // own.
        results().setText("[asking " + hostText() + "]\r\n");
        if (*targetHost == refusedTarget) {
            rejectEntry("Refused once recorded.");
            return false;
        }
        if (!redirectTo.isEmpty())
            *targetHost = redirectTo;
        return true;
    }
    QByteArray buildRequest() override { return request; }
    void onReceived(const QByteArray& bytes) override
    {
        // The base class goes first, so the question is already in the results when reading is
        // paused. The count goes up once for a chunk that contains a question mark, however many
        // it contains.
        ServiceSession::onReceived(bytes);
        if (bytes.contains('?')) {
            ++questions;
            pauseReading();
        }
    }
    void onSessionEnded() override { ++ends; }
};

class SessionHooksTest : public ::testing::Test {
protected:
    void serve(Server& server, std::vector<Server::Step> script)
    {
        QString error;
        ASSERT_TRUE(server.start(std::move(script), &error)) << error.toStdString();
        tab.page->setServicePort(server.port());
    }

    ServicePageHarness<AskingPage> tab;
};
} // namespace

TEST_F(SessionHooksTest, TheTabsTextsAndAHeaderWrittenAtCommandTime)
{
    Server server;
    serve(server, {Server::readLine(), Server::send("answer\n")});
    ASSERT_TRUE(tab.run("localhost"));
    // The connected step left the header of the command in place.
    EXPECT_EQ(tab.page->results().text(), "[asking localhost]\r\nanswer\r\n");
    // "Host contacted. Waiting for reply..." is the default text, the one stage here for which the
    // page sets no text of its own.
    EXPECT_EQ(tab.statuses(),
              (QStringList{"Ready.", "Looking the server up.", "Calling the server.",
                           "Host contacted. Waiting for reply...", "Hearing the server.", "Ready."}));
    EXPECT_EQ(server.received(), "question please\r\n");
}

TEST_F(SessionHooksTest, TheLookupErrorNamesTheHostLookedUp)
{
    const struct {
        QString entry;
        QString redirect;
        QString looked;
    } cases[] = {
        {"no-such-host.invalid", "", "no-such-host.invalid"},
        {"127.0.0.1", "other-host.invalid", "other-host.invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        // In the second case the entry itself needs no lookup, but the redirect does. The error
        // must name the host that was looked up, not the one entered.
        tab.page->redirectTo = c.redirect;
        ASSERT_TRUE(tab.run(c.entry, 15000));
        EXPECT_EQ(tab.page->results().text(),
                  "No address for [" + c.looked + "]:\r\n" + socketsErrorText(WSAHOST_NOT_FOUND));
        EXPECT_EQ(tab.finished.last(), false);
    }
}

TEST_F(SessionHooksTest, ARefusalOnceRecordedKeepsTheRecordAndStartsNothing)
{
    Server server;
    serve(server, {Server::readLine(), Server::send("answer\n")});
    // Matches the entry, so the hook refuses after the entry has been recorded. The history and
    // the last query therefore keep it, unlike a refusal for an empty entry.
    tab.page->refusedTarget = "127.0.0.1";
    tab.command("127.0.0.1");
    EXPECT_EQ(tab.view.beeps, 1);
    EXPECT_EQ(tab.page->results().text(), "Refused once recorded.");
    EXPECT_EQ(tab.page->hostHistory().entries(), QStringList{"127.0.0.1"});
    EXPECT_EQ(tab.settings.readText("AskingTest", "lastQuery", ""), "127.0.0.1");
    EXPECT_EQ(tab.finished, QList<bool>{false});
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_TRUE(tab.animation.isEmpty());
    EXPECT_EQ(tab.page->ends, 0) << "no session began, so none ended";
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(server.acceptedCount(), 0);
}

TEST_F(SessionHooksTest, ReadsWaitWhileAQuestionIsOpenAndTheAnswerGoesOnTheSameConnection)
{
    Server server;
    // The pause keeps "Continue?" in a chunk of its own, so reading stops before the next line.
    // The second `readLine` holds back "Thanks." until the answer has arrived.
    serve(server, {Server::readLine(), Server::send("Continue?"), Server::pause(50),
                   Server::send("\nStill there.\n"), Server::readLine(), Server::send("Thanks.\n")});
    tab.command("127.0.0.1");
    ASSERT_TRUE(waitUntil([&] { return tab.page->questions == 1; }));
    // The server's next line has come, but stays unread while the question is open.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(tab.page->results().text(), "[asking 127.0.0.1]\r\nContinue?");
    EXPECT_EQ(tab.page->state(), State::Receiving);

    // Kept to show further down that the end of a session does not change its serial.
    const std::uint64_t session = tab.page->sessionSerial();
    EXPECT_TRUE(tab.page->sendBytes("yes\r\n"));
    tab.page->resumeReading();
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }));
    // The line that waited unread during the question comes out whole and in order. Pausing delays
    // data but does not drop it.
    EXPECT_EQ(tab.page->results().text(), "[asking 127.0.0.1]\r\nContinue?\r\nStill there.\r\nThanks.\r\n");
    EXPECT_EQ(server.received(), "question please\r\nyes\r\n");
    EXPECT_EQ(tab.finished, QList<bool>{true});
    EXPECT_EQ(tab.page->ends, 1);

    // An answer after the end goes nowhere.
    EXPECT_EQ(tab.page->sessionSerial(), session);
    EXPECT_FALSE(tab.page->sendBytes("late\r\n"));
}

TEST_F(SessionHooksTest, ARequestLargerThanTheSocketTakesIsSentWholeOnceWritable)
{
    // More than the kernel buffers of a loopback connection hold while the
    // server does not read, so the send is cut short and then would block.
    QByteArray request(6 * 1024 * 1024, 'r');
    // 6291456 bytes and the CR LF make 6291458. The server is told to read exactly that many, so
    // it replies after the last byte and not before.
    request += "\r\n";
    tab.page->request = request;
    Server server;
    serve(server, {Server::pause(300), Server::readBytes(request.size()), Server::send("got it\n")});
    tab.command("127.0.0.1");
    ASSERT_TRUE(waitUntil([&] { return tab.page->state() == State::Sending; }));
    // The waiting text must hold off until the whole request is out; a first, partial send does
    // not count.
    EXPECT_NE(tab.page->statusText(), "Host contacted. Waiting for reply...");
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 15000));
    EXPECT_EQ(tab.finished, QList<bool>{true});
    // Compared inside EXPECT_TRUE so that a failure prints the size instead of megabytes of text.
    EXPECT_TRUE(server.received() == request) << "sent " << server.received().size() << " bytes";
    EXPECT_EQ(tab.page->results().text(), "[asking 127.0.0.1]\r\ngot it\r\n");
    EXPECT_EQ(tab.statuses().count("Host contacted. Waiting for reply..."), 1);
}

TEST_F(SessionHooksTest, EveryEndOfASessionIsReportedOnce)
{
    struct Case {
        const char* name;
        std::vector<Server::Step> script; // empty: no server, the port refuses
        QString host;
        int receiveTimeoutMs = 60000;
        bool stop = false;
    };
    // One row for each way a session can end. Rows without a script get a port where nothing
    // listens; the lookup failure and the address 0 end before they would use it.
    const Case cases[] = {
        {"the server closes", {Server::readLine(), Server::send("bye\n")}, "127.0.0.1"},
        {"Stop while waiting", {Server::hold()}, "127.0.0.1", 60000, true},
        {"the receive timer", {Server::readLine(), Server::send("part"), Server::hold()}, "127.0.0.1", 100},
        {"the connection is refused", {}, "127.0.0.1"},
        {"the lookup fails", {}, "no-such-host.invalid"},
        {"address 0", {}, "0.0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tab.page->ends = 0;
        Server server;
        if (c.script.empty())
            tab.page->setServicePort(unusedLoopbackPort());
        else
            serve(server, c.script);
        // Set for every case, because the page is shared and the 100 ms of the timer case would
        // otherwise carry over to the next ones.
        tab.page->setReceiveTimeout(c.receiveTimeoutMs);
        // The list of finishes grows from case to case, so a new end is recognised by its length
        // and not by the list being non-empty.
        const qsizetype before = tab.finished.size();
        tab.command(c.host);
        if (c.stop) {
            ASSERT_TRUE(waitUntil([&] { return tab.page->state() == State::Waiting; }));
            tab.page->onStop();
        }
        ASSERT_TRUE(waitUntil([&] { return tab.finished.size() > before; }, 15000));
        // Leaves time for a second, late report, such as one from a timer or a closing socket,
        // before the count is compared with one.
        waitUntil([] { return false; }, 150);
        EXPECT_EQ(tab.page->ends, 1);
        EXPECT_FALSE(tab.page->isBusy());
    }
    // Stop on an idle page ends no session.
    tab.page->onStop();
    // Still the one end of the last case, since the counter was set to zero at the start of that
    // case.
    EXPECT_EQ(tab.page->ends, 1);
}

TEST_F(SessionHooksTest, AFirstReplyTimeoutStopsASilentServerAndNoLaterSession)
{
    tab.page->setFirstReplyTimeout(200);
    Server server;
    serve(server, {Server::hold()});
    // The server holds the connection without a word, so this run can finish only through the time
    // limit.
    ASSERT_TRUE(tab.run("127.0.0.1"));
    EXPECT_EQ(tab.quietEnds, QList{PageBase::QuietEnd::NoReplyInTime});
    // The text written at command time stays, as it does after a Stop.
    EXPECT_EQ(tab.page->results().text(), "[asking 127.0.0.1]\r\n");
    EXPECT_EQ(tab.statuses().mid(tab.statuses().size() - 2),
              (QStringList{"Attempting cancellation...", "Ready."}));
    EXPECT_TRUE(waitUntil([&] { return server.clientWentAway(); }));

    // A session that fails before the limit leaves no timer to stop the idle page.
    tab.page->setServicePort(unusedLoopbackPort());
    ASSERT_TRUE(tab.run("127.0.0.1"));
    const QStringList statuses = tab.statuses();
    // Twice the limit of 200 ms, so a timer left over from the refused session would have fired by
    // now and shown its cancellation texts.
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(tab.statuses(), statuses);
    // The one entry from the silent server; a refused connection is an error and not a quiet end.
    EXPECT_EQ(tab.quietEnds.size(), 1);
}

namespace {
// A tab that talks over UDP, or TCP when asked, and stays open: the way an
// interactive client uses the session.
class DatagramPage : public ServiceSession {
public:
    // `receiveTimer` is off, so silence after a chunk does not end the session, whatever timeout
    // is set. The page sends nothing on its own when it connects; the tests call `sendBytes`
    // themselves.
    static constexpr ServiceSession::TabData kData{
        .tabIndex = TabCatalog::Echo,
        .port = 7,
        .settingsSection = "DatagramTest",
        .defaultHost = "localhost",
        .historyFile = "datagram.dat",
        .description = {0, "Talks."},
        .commandToolTip = {0, "Talk."},
        .commandLabel = "Talk",
        .commandButtonId = 1184,
        .helpLinkId = 1284,
        .endMarker = "",
        .headerWhenConnected = false,
        .receiveTimer = false,
    };
    explicit DatagramPage(AppContext& app) : ServiceSession(app, kData) {}

    using ServiceSession::sendBytes;

    bool udp = true;
    int opened = 0;
    QList<QByteArray> chunks;

protected:
    // Asked when a session starts. A later change of `udp` has no effect on the one that is
    // running.
    bool useDatagram() const override { return udp; }
    void onConnectionOpen() override { ++opened; }
    void onReceived(const QByteArray& bytes) override
    {
        // Keeps the bytes as they arrived, with their boundaries, which the converted text of the
        // base class no longer shows.
        chunks.append(bytes);
        ServiceSession::onReceived(bytes);
    }
};

class DatagramSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so none of these tests needs the
        // service where it is not installed.
        if (!XinetdServer::available())
            GTEST_SKIP() << "xinetd is not installed";
        QString error;
        ASSERT_TRUE(xinetd.start({"echo-dgram", "echo-stream"}, &error)) << error.toStdString();
    }
    // Connects and waits until the session is open.
    void open(quint16 port)
    {
        tab.page->setServicePort(port);
        tab.command("127.0.0.1");
        // Waits for the count to be exactly one, so a test that opens a second session has to set
        // `opened` back to zero first.
        ASSERT_TRUE(waitUntil([&] { return tab.page->opened == 1; }));
    }

    XinetdServer xinetd;
    ServicePageHarness<DatagramPage> tab;
};
} // namespace

TEST_F(DatagramSessionTest, EachSendIsOneDatagramAndItsEchoArrives)
{
    open(xinetd.port("echo-dgram"));
    EXPECT_TRUE(tab.page->datagramSession());
    EXPECT_EQ(tab.page->statusText(), "Host contacted. Waiting for reply...");
    EXPECT_TRUE(tab.page->sendBytes("one"));
    ASSERT_TRUE(waitUntil([&] { return tab.page->chunks.size() == 1; }));
    EXPECT_TRUE(tab.page->sendBytes("two\n"));
    ASSERT_TRUE(waitUntil([&] { return tab.page->chunks.size() == 2; }));
    // Each echo is a chunk of its own, while the results simply join the texts: "one" has no line
    // end, so "two" follows on the same line.
    EXPECT_EQ(tab.page->chunks, (QList<QByteArray>{"one", "two\n"}));
    EXPECT_EQ(tab.page->results().text(), "onetwo\r\n");
    // UDP has no close that the other side could send, so the session goes on until Stop.
    EXPECT_TRUE(tab.page->isBusy());
    tab.page->onStop();
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_EQ(tab.finished, QList<bool>{true});
}

TEST_F(DatagramSessionTest, ARefusedDatagramEndsTheSessionWithTheConnectError)
{
    tab.page->setReceiveTimeout(100);
    // Connecting a UDP socket sends nothing, so the session opens although nobody listens. The
    // refusal can show up only after the first datagram.
    open(unusedLoopbackPort(true));
    // Answered by a port unreachable, which the socket reports as refused.
    EXPECT_TRUE(tab.page->sendBytes("anyone?"));
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }));
    EXPECT_EQ(tab.finished, QList<bool>{false});
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_FALSE(tab.page->sendBytes("again?")) << "the socket went with the session";
    // The session was already open, but the refusal is still worded as a failure to connect.
    EXPECT_EQ(tab.page->results().text(),
              "Error connecting to host:\r\nConnection refused (error 10061: WSAECONNREFUSED).");
    EXPECT_EQ(tab.statuses().last(), "Ready.");
    EXPECT_TRUE(tab.page->chunks.isEmpty());
}

TEST_F(DatagramSessionTest, SilenceAndEmptyDatagramsEndNothing)
{
    // A bound socket that never reads: datagrams to it go unanswered, and no
    // port unreachable comes back.
    AsyncSocket silent;
    ASSERT_EQ(silent.create(AsyncSocket::Type::Datagram), 0);
    // The address is loopback in host byte order, and port 0 lets the system choose a free port,
    // which `localName` then reads back.
    ASSERT_EQ(silent.bind(0x7F000001, 0), 0);
    quint32 address = 0;
    quint16 port = 0;
    ASSERT_EQ(silent.localName(&address, &port), 0);
    // No receive timer: a session quiet for longer than the timeout goes on.
    tab.page->setReceiveTimeout(100);
    open(port);
    // Three rounds of 100 ms outlast the timeout set above, so a receive timer that ran in spite
    // of the page's setting would have ended the session.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tab.page->sendBytes("anyone?"));
        waitUntil([] { return false; }, 100);
    }
    // An empty datagram is valid in UDP. Sending one must succeed and must not be taken for the
    // end of the connection.
    EXPECT_TRUE(tab.page->sendBytes(QByteArray()));
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(tab.page->isBusy());
    EXPECT_EQ(tab.page->results().text(), "");
    EXPECT_TRUE(tab.finished.isEmpty());
    EXPECT_TRUE(tab.page->chunks.isEmpty());

    tab.page->onStop();
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_EQ(tab.statuses().last(), "Ready.");
}

TEST_F(DatagramSessionTest, TheProtocolIsTakenAsEachSessionStartsAndTcpStaysOpenWhileSilent)
{
    tab.page->udp = false;
    tab.page->setReceiveTimeout(100);
    open(xinetd.port("echo-stream"));
    EXPECT_FALSE(tab.page->datagramSession());
    tab.page->udp = true; // a change during a session is for the next one
    EXPECT_TRUE(tab.page->sendBytes("abc"));
    ASSERT_TRUE(waitUntil([&] { return tab.page->results().text() == "abc"; }));
    // Three times the receive timeout, counted from a chunk that has arrived. On a page with the
    // receive timer this would have ended the session.
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(tab.page->isBusy()) << "no receive timer ended it";
    EXPECT_FALSE(tab.page->datagramSession());
    tab.page->onStop();

    // Without this, `open` would see the count of the first session, and then 2 instead of the 1
    // it waits for.
    tab.page->opened = 0;
    open(xinetd.port("echo-dgram"));
    EXPECT_TRUE(tab.page->datagramSession());
    tab.page->onStop();
}

// A datagram is read whole up to the largest that IPv4 carries; one longer
// than the buffer says that it was cut.
TEST(DatagramSizes, LargeDatagramsArriveWholeAndACutOneSaysSo)
{
    // This test brings its own echo server and does not use the fixture, so it also runs where
    // xinetd is missing.
    ScriptedUdpServer echo;
    QString error;
    ASSERT_TRUE(echo.start({}, &error)) << error.toStdString();
    ServicePageHarness<DatagramPage> tab;
    // Clears what the session before left behind, so that both sessions of this test can wait for
    // the same counts.
    const auto open = [&] {
        tab.page->opened = 0;
        tab.page->chunks.clear();
        tab.page->setServicePort(echo.port());
        tab.command("127.0.0.1");
        return waitUntil([&] { return tab.page->opened == 1; });
    };
    ASSERT_TRUE(open());
    for (const int size : {10000, ServiceSession::kMaxDatagramSize}) {
        SCOPED_TRACE(size);
        tab.page->chunks.clear();
        // Emptied between the two sizes, so that the text compared below belongs to the current
        // datagram alone.
        tab.page->results().setText(QString());
        const QByteArray datagram(size, 'd');
        EXPECT_TRUE(tab.page->sendBytes(datagram));
        ASSERT_TRUE(waitUntil([&] { return !tab.page->chunks.isEmpty(); }));
        // One datagram makes one chunk even when it is far larger than the 4096 bytes that bound a
        // chunk of a TCP reply.
        ASSERT_EQ(tab.page->chunks.size(), 1);
        EXPECT_EQ(tab.page->chunks.first().size(), size);
        EXPECT_TRUE(tab.page->chunks.first() == datagram);
        EXPECT_TRUE(tab.page->results().text() == QString(size, u'd'));
    }
    tab.page->onStop();

    // Set while no session is running and before the next one opens.
    tab.page->setDatagramBufferSize(1000);
    ASSERT_TRUE(open());
    EXPECT_TRUE(tab.page->sendBytes(QByteArray(1500, 'c')));
    // The cut datagram is awaited before the next is sent, which keeps the order of the two chunks
    // certain.
    ASSERT_TRUE(waitUntil([&] { return !tab.page->chunks.isEmpty(); }));
    EXPECT_TRUE(tab.page->sendBytes("next\n"));
    ASSERT_TRUE(waitUntil([&] { return tab.page->chunks.size() == 2; }));
    // Of the 1500 bytes, 1000 fit and 500 are lost. The notice about it goes to the results and
    // not into the chunk, and the datagram after it arrives untouched.
    EXPECT_EQ(tab.page->chunks.first().size(), 1000);
    EXPECT_EQ(tab.page->chunks.last(), "next\n");
    const QString text = tab.page->results().text();
    EXPECT_TRUE(text.startsWith(QString(1000, u'c') + "\r\n"));
    // Position 1002 lies behind the 1000 characters and the CR LF added so that the notice starts
    // on a line of its own.
    EXPECT_EQ(text.mid(1002), "[datagram longer than 1000 bytes: the rest of it was cut off]\r\nnext\r\n");
    tab.page->onStop();
    // Two large datagrams, the one that was cut and "next". The server answered all four, so the
    // cut happened on the receiving side.
    EXPECT_EQ(echo.answered(), 4);
}
