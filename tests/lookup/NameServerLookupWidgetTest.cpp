// The Name Server Lookup tab in the main window, over its real page logic.
#include "ui/lookup/NameServerLookupWidget.h"
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/LoopbackResolver.h"
#include "lookup/CGetHostName.h"
#include "ui/CMainSheet.h"
#include "ui/CStaticLink.h"
#include "ui/RichResultsPaneWidget.h"
#include "ui/TabFactory.h"
#include "ui/ActivityIndicator.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class NameServerLookupWidgetTest : public ::testing::Test {
protected:
    NameServerLookupWidgetTest()
    {
        app.resolver = loopbackResolver();
        sheet = std::make_unique<CMainSheet>(app, factory);
        sheet->setBeeper([] {});
        sheet->show();
        sheet->activateWindow();
        EXPECT_TRUE(waitUntil([this] { return sheet->isActiveWindow(); }));
    }
    ~NameServerLookupWidgetTest() override { sheet.reset(); }

    CGetHostName& page() const
    {
        return static_cast<CGetHostName&>(*sheet->page(TabCatalog::NameServerLookup));
    }
    NameServerLookupWidget& widget() const
    {
        return static_cast<NameServerLookupWidget&>(
            *sheet->tabWidget()->widget(TabCatalog::NameServerLookup));
    }
    QPushButton* button(int id) const { return static_cast<QPushButton*>(widget().control(id)); }

    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    TabFactory factory{app};
    std::unique_ptr<CMainSheet> sheet;
};

} // namespace

TEST_F(NameServerLookupWidgetTest, ShowsItsControlsWithTheAdvancedOnesDisabled)
{
    EXPECT_EQ(widget().hostCombo()->currentText(), "localhost");
    EXPECT_EQ(widget().hostCombo()->lineEdit()->maxLength(), 255);
    EXPECT_EQ(widget().controlText(CGetHostName::Status), "Ready.");
    EXPECT_TRUE(button(CGetHostName::SimpleQuery)->isDefault());
    struct Case {
        int id;
        const char* caption;
        bool enabled;
        const char* toolTip;
    };
    const Case cases[] = {
        {CGetHostName::SimpleQuery, "Simple Query", true, CGetHostName::Text::kSimpleQueryTip},
        {CGetHostName::Stop, "Stop", true, CGetHostName::Text::kStopTip},
        {CGetHostName::AdvQuerySetup, " A Q Setup...", false, CGetHostName::Text::kAdvQuerySetupTip},
        {CGetHostName::AdvQuery, "Adv Query", false, CGetHostName::Text::kAdvQueryTip},
        {CGetHostName::ListDomain, "List Domain", false, CGetHostName::Text::kListDomainTip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_NE(button(c.id), nullptr);
        EXPECT_EQ(button(c.id)->text(), c.caption);
        EXPECT_EQ(button(c.id)->isEnabled(), c.enabled);
        EXPECT_EQ(button(c.id)->toolTip(), c.toolTip);
    }
    EXPECT_EQ(widget().helpLink()->linkText(), page().helpUrl().toString());
    EXPECT_TRUE(page().helpUrl().toString().endsWith("/activehelp/nslookuphelp.html"));
}

TEST_F(NameServerLookupWidgetTest, EnterInTheHostEntryRunsSimpleQuery)
{
    widget().hostCombo()->setEditText("255.255.255.255");
    widget().hostCombo()->setFocus();
    QTest::keyClick(widget().hostCombo(), Qt::Key_Return);
    EXPECT_EQ(widget().controlText(CGetHostName::Status), "Getting host by name.");
    EXPECT_TRUE(widget().animation()->isRunning());
    ASSERT_TRUE(waitUntil([this] { return !page().isBusy(); }));
    EXPECT_FALSE(widget().animation()->isRunning());
    EXPECT_EQ(widget().animation()->frame(), 0);
    EXPECT_EQ(widget().resultsPane()->toPlainText(),
              "[255.255.255.255]\nTranslated Name: 255.255.255.255\nIP Address: 255.255.255.255");
    // The entry joins the drop-down list, which keeps the typed text.
    EXPECT_EQ(widget().hostCombo()->count(), 1);
    EXPECT_EQ(widget().hostCombo()->itemText(0), "255.255.255.255");
    EXPECT_EQ(widget().hostCombo()->currentText(), "255.255.255.255");
}

TEST_F(NameServerLookupWidgetTest, StopButtonCancelsAndBannerFollowsThePage)
{
    widget().hostCombo()->setEditText("255.255.255.255");
    button(CGetHostName::SimpleQuery)->click();
    EXPECT_TRUE(page().isBusy());
    button(CGetHostName::Stop)->click();
    EXPECT_FALSE(page().isBusy());
    EXPECT_EQ(widget().controlText(CGetHostName::Status), "Ready.");

    EXPECT_TRUE(widget().banner()->isVisible());
    const int shortPane = widget().resultsPane()->height();
    app.showBanner = false;
    page().onActivate();
    EXPECT_FALSE(widget().banner()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return widget().resultsPane()->height() > shortPane; }));
}
