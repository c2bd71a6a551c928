// Replies that hide a right-to-left override and other invisible characters in
// their text, read by the real program from scripted servers on the services'
// own ports, each on a loopback address of its own: the terminal gets visible
// marks, the JSON Lines get escapes, and never the characters themselves.
#include "services/GetUrlRequest.h"

#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ResolverLab.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Server = ScriptedTcpServer;

constexpr quint32 loopback(int last)
{
    return 0x7F000000u | quint32(last);
}

// U+202E (right-to-left override), U+2067 (right-to-left isolate) and U+2069
// (its end) as UTF-8, the way a reply brings them.
const QByteArray kOverride = "\xe2\x80\xae";
const QByteArray kIsolate = "\xe2\x81\xa7";
const QByteArray kIsolateEnd = "\xe2\x81\xa9";

// No character of `text` is one that the output must only show as a mark.
bool holdsInvisibleCharacters(const QString& text)
{
    for (const QChar c : text) {
        if (c == QChar(0x202E) || c == QChar(0x2067) || c == QChar(0x2069))
            return true;
    }
    return false;
}

class InvisibleCharactersCommandLine : public ::testing::Test {
protected:
    void start(Server& server, std::vector<Server::Step> script, quint16 port, int last)
    {
        QString error;
        ASSERT_TRUE(server.start(std::move(script), &error, port, loopback(last))) << error.toStdString();
    }
    QTemporaryDir home;
};

} // namespace

TEST_F(InvisibleCharactersCommandLine, RepliesShowMarksOnTheTerminalAndEscapesInJson)
{
    const QByteArray hidden = "txt" + kOverride + "exe." + kIsolate + "x" + kIsolateEnd;
    const QString marks = "txt<U+202E>exe.<U+2067>x<U+2069>";
    Server daytime, quote, finger, whois, web, echo, chargen;
    start(daytime, {Server::send("3 JAN 2027 " + hidden + "\r\n")}, 13, 191);
    start(quote, {Server::send(hidden + "\n")}, 17, 191);
    start(finger, {Server::readLine(), Server::send("Plan: " + hidden + "\r\n")}, 79, 191);
    start(whois, {Server::readLine(), Server::send("Registrant: " + hidden + "\r\n")}, 43, 191);
    // A page hides its override as a character reference.
    start(web,
          {Server::readBytes(
               int(GetUrlRequest::build(GetUrlRequest::parse("http://127.0.0.191/"), false).size())),
           Server::send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                        "<p>invoice&#8238;fdp.exe</p>\n")},
          80, 191);
    start(echo, {Server::readLine(), Server::send(hidden + "\r\n")}, 7, 191);
    start(chargen, {Server::sendForever(hidden + "\r\n")}, 19, 191);

    const struct Run {
        QStringList args;
        QString shown; // standard output holds this
    } runs[] = {
        {{"daytime", "127.0.0.191"}, "3 JAN 2027 " + marks + "\n"},
        {{"quote", "127.0.0.191"}, "\n" + marks + "\n"},
        {{"finger", "alice@127.0.0.191"}, "Plan: " + marks + "\n"},
        {{"whois", "--server", "127.0.0.191", "a.test"}, "Registrant: " + marks + "\n"},
        {{"geturl", "http://127.0.0.191/"}, "invoice<U+202E>fdp.exe"},
        {{"echo", "127.0.0.191", "ping"}, marks + "\n"},
        {{"chargen", "--seconds", "1", "127.0.0.191"}, marks + "\n" + marks + "\n"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.args.join(' ').toStdString());
        const ProgramRun text = runLanterna(run.args, home.path());
        EXPECT_EQ(text.status, 0) << text.err.toStdString();
        EXPECT_TRUE(text.out.contains(run.shown)) << text.out.toStdString();
        EXPECT_FALSE(holdsInvisibleCharacters(text.out + text.err)) << text.out.toStdString();

        const ProgramRun json = runLanterna(run.args + QStringList{"--json"}, home.path());
        EXPECT_EQ(json.status, 0) << json.err.toStdString();
        EXPECT_FALSE(holdsInvisibleCharacters(json.out + json.err)) << json.out.toStdString();
        EXPECT_TRUE(json.out.contains("\\u202e")) << json.out.toStdString();
        // Read back, the records hold the characters the server sent.
        bool found = false;
        for (const QJsonObject& object : parseJsonLines(json.out)) {
            for (const QJsonValue value : object)
                found = found || value.toString().contains(QChar(0x202E));
        }
        EXPECT_TRUE(found) << json.out.toStdString();
    }
}

// A host name comes from the name service, which a hostile zone or hosts file fills.
TEST_F(InvisibleCharactersCommandLine, AHostNameLookedUpShowsItsMarks)
{
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    ResolverLab::Place place;
    place.extraHosts = QString::fromUtf8("10.0.9.9 moc." + kOverride + "example.lanterna.test\n");
    const ResolverLab::Run run = ResolverLab::run(lanternaProgram(), {"lookup", "10.0.9.9"},
                                                  lanternaEnvironment(home.path()), 30000, place);
    ASSERT_TRUE(run.labReady) << run.labError.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("moc.<U+202E>example.lanterna.test")) << run.out.toStdString();
    EXPECT_FALSE(holdsInvisibleCharacters(run.out + run.err)) << run.out.toStdString();
}
