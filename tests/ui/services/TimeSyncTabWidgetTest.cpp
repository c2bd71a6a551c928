// The Time Sync tab's widget, offscreen, over a real page.
#include "ui/TabFactory.h"
#include "ui/services/TimeSyncTabWidget.h"
#include "services/CTimeSync.h"
#include "ui/HostComboBox.h"

#include "app/AppContext.h"
#include "app/SettingsStore.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Making the tab is a call of its own and not part of SetUp(), so that a test can write settings
// first for the page to read.
class TimeSyncTabWidgetTest : public ::testing::Test {
protected:
    void create()
    {
        tab = TabFactory::makeTab<TimeSyncTabWidget>(std::make_unique<CTimeSync>(app));
        page = static_cast<CTimeSync*>(tab.page.get());
        widget = static_cast<TimeSyncTabWidget*>(tab.widget.get());
        // The view is attached before onCreate(), so that the page's first texts and choices reach
        // the widget.
        page->attachView(widget);
        page->onCreate();
        widget->show();
    }
    QString text(int id) const { return widget->controlText(id); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    TabFactory::Tab tab;
    CTimeSync* page = nullptr;
    TimeSyncTabWidget* widget = nullptr;
};
} // namespace

TEST_F(TimeSyncTabWidgetTest, RadioButtonsFollowTheSavedTypeAndChooseTheNext)
{
    // The stored 2 is SNTP, the third of the labels below; the page takes it over when it is
    // created.
    settings.writeInt("TimeSync", "TimeServiceType", 2);
    create();
    EXPECT_EQ(widget->protocols()->checkedId(), CTimeSync::Sntp);
    const QStringList labels{"Time TCP (RFC 868)", "Time UDP (RFC 868)", "SNTP (RFC 1769)"};
    // The ids in the button group are the service types themselves, so the labels must stand in
    // the order of these values.
    for (int type = 0; type < CTimeSync::ServiceTypeCount; ++type)
        EXPECT_EQ(widget->protocols()->button(type)->text(), labels[type]);

    widget->protocols()->button(CTimeSync::TimeUdp)->click();
    EXPECT_EQ(page->serviceType(), CTimeSync::TimeUdp);
    // Written with the next command, here one with no host.
    widget->hostEntry()->setCurrentText("");
    qobject_cast<QPushButton*>(widget->control(CTimeSync::kSyncId))->click();
    // The fallback of -1 is no service type, so a value that was never written could not pass.
    EXPECT_EQ(settings.readInt("TimeSync", "TimeServiceType", -1), CTimeSync::TimeUdp);
    EXPECT_EQ(text(CTimeSync::kStatusId), "Error: No hostname or IP entered.");
    EXPECT_FALSE(page->setClockFlag());
}

TEST_F(TimeSyncTabWidgetTest, StartsWithTheDefaultServersAndQueryTimeAsDefaultButton)
{
    create();
    EXPECT_EQ(widget->hostEntry()->count(), 2);
    // No host was saved, so the first of the two default servers is offered.
    EXPECT_EQ(widget->hostEntry()->currentText(), "time-a-g.nist.gov");
    EXPECT_TRUE(qobject_cast<QPushButton*>(widget->control(CTimeSync::kQueryId))->isDefault());
    EXPECT_EQ(text(CTimeSync::kStatusId), "Ready.");
    EXPECT_EQ(text(CTimeSync::kSntpInfoId), "");
}
