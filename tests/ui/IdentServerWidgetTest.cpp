#include "ui/TabFactory.h"
#include "ui/identd/IdentServerWidget.h"

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "identd/CServers.h"
#include "identd/IdentServer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class IdentServerWidgetTest : public ::testing::Test {
protected:
    IdentServerWidgetTest()
    {
        app.identPort = 0;
        app.identServer = &server;
        tab = TabFactory::makeTab<IdentServerWidget>(std::make_unique<CServers>(app));
        tab.page->attachView(tab.widget.get());
        widget().show();
    }
    IdentServerWidget& widget() { return static_cast<IdentServerWidget&>(*tab.widget); }
    CServers& page() { return static_cast<CServers&>(*tab.page); }

    // Declaration order matters: the store uses the folder, app the store and server app, and
    // destruction runs the other way round, with the tab first.
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    IdentServer server{app};
    TabFactory::Tab tab;
};

TEST_F(IdentServerWidgetTest, OnlyAClickOnTheBoxSwitchesTheServer)
{
    server.start();
    ASSERT_TRUE(server.isRunning());
    // Keeps the port the system chose, so the later restart asks for the same one.
    app.identPort = server.localPort();
    // The page showing the state never switches anything.
    widget().setChecked(CServers::EnableIdent, false);
    EXPECT_TRUE(server.isRunning());

    // The box was left unchecked while the server ran; it is checked again so that the click turns
    // it off.
    widget().setChecked(CServers::EnableIdent, true);
    QTest::mouseClick(widget().enableBox(), Qt::LeftButton);
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(store.readInt(IdentServer::kSection, "EnableIdent", -1), 0);
    QTest::mouseClick(widget().enableBox(), Qt::LeftButton);
    EXPECT_TRUE(server.isRunning());
    EXPECT_TRUE(widget().enableBox()->isChecked());
}

TEST_F(IdentServerWidgetTest, DialogShowsTheValuesAndRefusesANameWithControlCharacters)
{
    store.writeText(IdentServer::kSection, "IDENTUserName", "labuser");
    store.writeInt(IdentServer::kSection, "IdentResponseType", 3);
    page().onConfigure();
    CIdentConfigDialog* dialog = widget().configDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->userNameField()->currentText(), "labuser");
    EXPECT_EQ(dialog->responseTypes()->checkedId(), 3);
    EXPECT_TRUE(dialog->loggingBox()->isChecked());
    // Wide enough for its whole title beside the title bar's buttons.
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    EXPECT_GE(dialog->width(), title.horizontalAdvance("IDENT Server Configuration") + 4 * title.height());

    dialog->userNameField()->setCurrentText("lab\nuser");
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->findChild<QMessageBox*>(), nullptr);
    EXPECT_EQ(page().config().userName, "labuser");

    dialog->userNameField()->setCurrentText(" someone ");
    dialog->responseTypes()->button(0)->setChecked(true);
    dialog->loggingBox()->setChecked(false);
    dialog->accept();
    EXPECT_EQ(page().config(), (IdentConfig{"someone", false, 0}));
}

} // namespace
