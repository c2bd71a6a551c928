// Boxes and radio buttons toggled the way an assistive tool toggles them (the
// accessibility toggle action, which sends no click) change what the tab does,
// not only what the box shows.
#include "app/AppContext.h"
#include "app/CPreferences.h"
#include "app/SettingsStore.h"
#include "identd/CServers.h"
#include "identd/IdentServer.h"
#include "services/CChargen.h"
#include "ui/TabFactory.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns void because the ASSERT macros need that. A failed one leaves only this helper, and the
// caller goes on to its own checks.
void toggleAsAnAssistiveTool(QWidget* control)
{
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(box, nullptr);
    QAccessibleActionInterface* actions = box->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The action is asked for by name first, so a control that does not offer it fails here and
    // not later as a toggle without effect.
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
}

class AssistiveToggleTest : public ::testing::Test {
protected:
    // The server is built from the context, so the context can be given its address only once both
    // exist.
    AssistiveToggleTest() { app.identServer = &server; }

    TabFactory::Tab open(int tabIndex)
    {
        TabFactory::Tab tab = factory.create(tabIndex);
        // No main window is involved here, so the page is created by hand before its widget is
        // shown.
        tab.page->onCreate();
        tab.widget->show();
        return tab;
    }

    // The order matters: the store lies in the folder, the context uses the store, and the server
    // and the factory use the context. They are destroyed in reverse.
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    IdentServer server{app};
    TabFactory factory{app};
};

TEST_F(AssistiveToggleTest, TheToggleActionReachesThePageAsAClickDoes)
{
    app.identPort = 0;
    // The box starts from a stored 1, so the toggle switches it off and a stored 0 proves the
    // change.
    store.writeInt(IdentServer::kSection, "EnableIdent", 1);
    const struct {
        const char* what;
        int tab;
        int control;
        // Whether the page does what the toggle asks for.
        std::function<bool(PageBase&)> done;
    } cases[] = {
        {"Minimize to Taskbar Tray", TabCatalog::Preferences, CPreferences::MinimizeToTray,
         [&](PageBase&) {
             // The fallback of -1 is neither on nor off, so a setting that was never written
             // cannot pass for either value.
             return app.minimizeToTray && store.readInt("Preferences", "MinimizeToTray", -1) == 1;
         }},
        {"Show NSLOOKUP Color Banner", TabCatalog::Preferences, CPreferences::ShowBanner,
         [&](PageBase&) { return !app.showBanner && store.readInt("Preferences", "Banner", -1) == 0; }},
        {"TTL Other", TabCatalog::Preferences, CPreferences::TtlOther,
         [&](PageBase&) { return app.ttlOption == 2 && store.readInt("Preferences", "TTLOption", -1) == 2; }},
        {"Chargen UDP", TabCatalog::Chargen, CChargen::kUdpId,
         [](PageBase& page) { return static_cast<CChargen&>(page).udp(); }},
        {"Enable IDENT", TabCatalog::IdentServer, CServers::EnableIdent,
         [&](PageBase&) {
             return !server.isRunning() && store.readInt(IdentServer::kSection, "EnableIdent", -1) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Started in every round, because the last case has to see the toggle stop a running
        // server.
        server.start();
        TabFactory::Tab tab = open(c.tab);
        auto* box = qobject_cast<QAbstractButton*>(tab.widget->control(c.control));
        ASSERT_NE(box, nullptr);
        const bool was = box->isChecked();
        // Must be false before the toggle, or the check after it would prove nothing.
        EXPECT_FALSE(c.done(*tab.page));
        toggleAsAnAssistiveTool(box);
        EXPECT_NE(box->isChecked(), was);
        EXPECT_TRUE(c.done(*tab.page));
        server.stop();
    }
}

} // namespace
