// The IDENT Server tab over recording views, switching a server of the
// Name Server Lookup page as it does in the window.
#include "identd/IdentTestSupport.h"

#include "app/SheetView.h"
#include "fixtures/LoopbackResolver.h"
#include "fixtures/RecordingView.h"
#include "identd/CServers.h"
#include "identd/IdentTabView.h"
#include "identd/IdentTexts.h"
#include "lookup/CGetHostName.h"

#include <QFileInfo>

namespace {

// Stands in for the tab's widget. Box states, dialog input and file paths are only recorded, and
// the dialog replies from `answer` before runConfigDialog() returns, so a test can check the page
// straight after onConfigure() without an event loop.
class RecordingIdentView : public IdentTabView {
public:
    void setChecked(int controlId, bool isChecked) override { checked[controlId] = isChecked; }
    void runConfigDialog(const QStringList& userNames, const IdentConfig& values,
                         std::function<void(std::optional<IdentConfig>)> done) override
    {
        dialogNames = userNames;
        dialogValues = values;
        done(answer);
    }
    bool openTextEditor(const QString& filePath) override
    {
        editedFiles << filePath;
        return editorStarts;
    }

    QMap<int, bool> checked;
    QStringList dialogNames;
    std::optional<IdentConfig> dialogValues;
    std::optional<IdentConfig> answer; // the user's OK with these values; nullopt: Cancel
    QStringList editedFiles;
    // False makes openTextEditor() report failure; the path is recorded either way.
    bool editorStarts = true;
};

// Keeps the last state the page gave the window's buttons. They start enabled and visible, so a
// test that finds them off knows the page switched them.
class RecordingSheet : public SheetView {
public:
    void setButtonEnabled(Button button, bool enabled) override { buttons[button] = enabled; }
    void setOkVisible(bool visible) override { okVisible = visible; }
    bool buttons[ButtonCount] = {true, true, true, true, true};
    bool okVisible = true;
};

} // namespace

// Joins the page to the fixture's server and settings through `app`. The views and the sheet are
// declared before `page`, so they outlive it on destruction.
class CServersTest : public IdentServerFixture {
protected:
    // `page` is already constructed when this body runs. The server and sheet pointers set here
    // therefore have to be in place before the first call on the page, not before its constructor.
    CServersTest()
    {
        app.identServer = &server;
        app.sheet = &sheet;
        page.attachView(&view);
        page.attachIdentView(&identView);
    }
    // A box that was not set yet also reads as false, so a false here proves a change only after
    // the box has been seen checked.
    bool boxChecked() const { return identView.checked.value(CServers::EnableIdent); }
    QString failureLine() const { return view.texts.value(CServers::StartFailure); }

    RecordingSheet sheet;
    RecordingView view;
    RecordingIdentView identView;
    CServers page{app};
};

// The box has two sources. onCreate() fills it from the stored setting, and onActivate() corrects
// it to whether the server really runs, which is why it goes from checked to cleared here without
// a click.
TEST_F(CServersTest, TabShowsWhetherTheServerRunsAndWhyNot)
{
    page.onCreate();
    EXPECT_TRUE(boxChecked()) << "from \"EnableIdent\", 1 by default";
    page.onActivate();
    EXPECT_FALSE(boxChecked()) << "the server has not started";
    for (bool enabled : sheet.buttons)
        EXPECT_FALSE(enabled);
    EXPECT_FALSE(sheet.okVisible);

    startServer();
    page.onActivate();
    EXPECT_TRUE(boxChecked());
    EXPECT_EQ(failureLine(), "");
}

// Two programs on one machine: the second has its own settings, data folder and server, and shares
// only the port number with the first.
TEST_F(CServersTest, SecondInstanceShowsTheBoxClearedAndTheCause)
{
    startServer();
    QTemporaryDir otherDir;
    SettingsStore otherSettings(otherDir.filePath("settings.conf"));
    LanternaApp other(otherSettings, otherDir.path() + "/");
    // The first server holds this port already, so second.start() below has to fail to bind.
    other.context().identPort = port;
    IdentServer second(other.context());
    other.context().identServer = &second;
    RecordingView otherView;
    RecordingIdentView otherIdentView;
    CServers otherPage(other.context());
    otherPage.attachView(&otherView);
    otherPage.attachIdentView(&otherIdentView);

    second.start();
    // The page did not start the server itself. It learns of the earlier failure from the server
    // object when the tab is shown.
    otherPage.onActivate();
    EXPECT_FALSE(otherIdentView.checked.value(CServers::EnableIdent));
    EXPECT_EQ(otherView.texts.value(CServers::StartFailure), QString(IdentTexts::kPortInUse).arg(port));
    // The bind error goes into the log of the instance that failed, in its own data folder.
    EXPECT_TRUE(readAll(other.context().dataFilePath(IdentServer::kLogFile)).startsWith("Error binding"));
}

// Each click has to act on the running server, the box and the stored setting together, so the
// test looks at all three and asks over a real connection as well.
TEST_F(CServersTest, CheckBoxSwitchesTheServerAndIsWritten)
{
    startServer();
    // Fixes the port for the restart, so the server comes back where ask() connects.
    app.identPort = port;
    page.onEnableClicked(false);
    EXPECT_FALSE(server.isRunning());
    // The fallback of -1 tells a setting that was not written from a stored 0.
    EXPECT_EQ(settings.readInt(IdentServer::kSection, "EnableIdent", -1), 0);
    EXPECT_TRUE(ask({"1, 2\r\n"}).refused);

    page.onEnableClicked(true);
    EXPECT_TRUE(server.isRunning());
    EXPECT_TRUE(boxChecked());
    EXPECT_EQ(settings.readInt(IdentServer::kSection, "EnableIdent", -1), 1);
    EXPECT_EQ(ask({"1, 2\r\n"}).reply, "1, 2 : USERID : UNIX, US-ASCII : user\r\n");

    // A port taken meanwhile: the box clears at once and says why.
    page.onEnableClicked(false);
    // This second server uses the same context and so the same port. The click above has just
    // stored 0 in the settings they share, so the value goes back to 1 before it starts.
    IdentServer squatter(app);
    set("EnableIdent", 1);
    squatter.start();
    ASSERT_TRUE(squatter.isRunning());
    page.onEnableClicked(true);
    EXPECT_FALSE(server.isRunning());
    EXPECT_FALSE(boxChecked());
    EXPECT_EQ(failureLine(), QString(IdentTexts::kPortInUse).arg(port));
    // Switched off, there is nothing to explain.
    page.onEnableClicked(false);
    EXPECT_EQ(failureLine(), "");
}

// Every onConfigure() call opens the dialog once. An answer means OK and is stored; an empty
// answer means Cancel and leaves the configuration alone.
TEST_F(CServersTest, ConfigureTakesTheDialogsValuesOnOkOnly)
{
    startServer();
    struct Case {
        const char* typed;
        const char* stored;
        QStringList history; // the dialog's list on the next opening
    };
    // The cases build on each other, so their order matters. "  labuser " is trimmed, then an
    // empty name becomes "user" and goes to the front of the list. "LABUSER" matches the listed
    // "labuser", so the list stays as it is, while the configuration takes the new spelling.
    const Case cases[] = {
        {"  labuser ", "labuser", {"labuser"}},
        {"", "user", {"user", "labuser"}},
        {"LABUSER", "LABUSER", {"user", "labuser"}}, // already in the list, letter case ignored
    };
    // No answer is set yet, so this first opening is cancelled and shows the defaults.
    page.onConfigure();
    EXPECT_EQ(identView.dialogNames, QStringList{"user"}) << "an empty list offers \"user\"";
    EXPECT_EQ(identView.dialogValues, IdentConfig{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        identView.answer = IdentConfig{c.typed, false, IdentProtocol::NoUser};
        page.onConfigure();
        EXPECT_EQ(page.config(), (IdentConfig{c.stored, false, IdentProtocol::NoUser}));
        // The second opening is cancelled. It serves only to see which names and values the dialog
        // is offered after the OK above.
        identView.answer.reset();
        page.onConfigure();
        EXPECT_EQ(identView.dialogNames, c.history);
        EXPECT_EQ(identView.dialogValues->userName, c.stored);
    }
    // The file holds the names in the opposite order to the dialog: "labuser" was added first and
    // stands first here, but last in the list. "LABUSER" has added no line.
    EXPECT_EQ(readAll(app.dataFilePath(CServers::kHistoryFile)), "labuser\r\nuser\r\n");
    // The running server answers with the new values at once.
    EXPECT_EQ(ask({"1, 2\r\n"}).reply, "1, 2 : ERROR : NO-USER\r\n");
    // A request was answered just now, yet the configuration stored above leaves no line in the
    // log.
    EXPECT_TRUE(log().isEmpty());

    // Cancel changes nothing.
    const IdentConfig before = page.config();
    identView.answer.reset();
    page.onConfigure();
    EXPECT_EQ(page.config(), before);
}

// The page has to create a missing log before it opens the editor, and an editor that does not
// start has to be reported to the user.
TEST_F(CServersTest, EditLogOpensTheLogEvenBeforeItsFirstLine)
{
    const QString logPath = app.dataFilePath(IdentServer::kLogFile);
    page.onEditLog();
    EXPECT_EQ(identView.editedFiles, QStringList{logPath});
    EXPECT_TRUE(QFileInfo::exists(logPath));
    EXPECT_TRUE(view.messageBoxes.isEmpty());

    identView.editorStarts = false;
    page.onEditLog();
    // Exactly one box: the successful opening before it showed none.
    ASSERT_EQ(view.messageBoxes.size(), 1);
    EXPECT_TRUE(view.messageBoxes.first().text.endsWith(logPath));
}

TEST_F(CServersTest, FirstTabOfTheWindowRunsTheServerUntilTheWindowCloses)
{
    // The Name Server Lookup page of the window starts its own server.
    app.identServer = nullptr;
    app.resolver = loopbackResolver();
    // The lookup page starts the server through this callback from its onCreate(), so it has to be
    // set before that call.
    app.startSockets = [this](PageView& firstTab) { return lanterna.startSockets(firstTab); };
    RecordingView lookupView;
    // Held by pointer so that the page can be destroyed within the test, before the last check.
    auto lookup = std::make_unique<CGetHostName>(app);
    lookup->attachView(&lookupView);
    lookup->onCreate();
    ASSERT_NE(app.identServer, nullptr);
    ASSERT_TRUE(app.identServer->isRunning()) << app.identServer->startFailure().toStdString();
    // ask() connects to `port`, so it needs the port that this other server was given.
    port = app.identServer->localPort();
    EXPECT_EQ(ask({"6191, 23\r\n"}).reply, "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");

    // The IDENT tab was built before this server existed. It works on the new one because it takes
    // the server from `app` when it is called.
    page.onActivate();
    EXPECT_TRUE(boxChecked());
    page.onEnableClicked(false);
    EXPECT_FALSE(app.identServer->isRunning());
    page.onEnableClicked(true);
    EXPECT_TRUE(app.identServer->isRunning());

    // Closing goes in two steps: onReset() stops the server but leaves the object in `app`, and
    // destroying the page then clears the pointer.
    lookup->onReset();
    EXPECT_FALSE(app.identServer->isRunning());
    lookup.reset();
    EXPECT_EQ(app.identServer, nullptr);
}
