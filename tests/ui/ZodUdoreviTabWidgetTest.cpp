// The ZodUdorevi tab's widget over its page: the boxes' coupling as the user
// sees it, the setup dialog's refusals and its round trip to the settings,
// and a scan of this host into the results pane.

#include "ui/TabFactory.h"
#include "ui/icmp/ZodUdoreviTabWidget.h"
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/NetnsLab.h"
#include "icmp/CZodUdorevi.h"
#include "ui/HostComboBox.h"
#include "ui/ResultsPaneWidget.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutId = 1145;
constexpr int kTtlId = 1144;
constexpr int kLengthId = 1175;
constexpr int kRetriesId = 1229;

class ZodUdoreviTabWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store.emplace(dir.path() + "/s.conf");
        app.emplace(*store, dir.path() + "/");
        TabFactory factory(*app);
        tab = factory.create(TabCatalog::ZodUdorevi);
        page = static_cast<CZodUdorevi*>(tab.page.get());
        widget = static_cast<ZodUdoreviTabWidget*>(tab.widget.get());
        tab.page->onCreate();
        widget->resize(760, 420);
        widget->show();
    }
    QAbstractButton* button(int id) const { return qobject_cast<QAbstractButton*>(widget->control(id)); }

    QTemporaryDir dir;
    std::optional<SettingsStore> store;
    std::optional<AppContext> app;
    TabFactory::Tab tab;
    CZodUdorevi* page = nullptr;
    ZodUdoreviTabWidget* widget = nullptr;
};

TEST_F(ZodUdoreviTabWidgetTest, TheBoxesShowThePagesCoupling)
{
    EXPECT_TRUE(button(CZodUdorevi::kIgnoreGatewayId)->isChecked());
    EXPECT_FALSE(button(CZodUdorevi::kTranslateId)->isChecked());
    button(CZodUdorevi::kAddToHostsId)->click();
    EXPECT_TRUE(page->addsToHosts());
    EXPECT_TRUE(button(CZodUdorevi::kTranslateId)->isChecked());
    button(CZodUdorevi::kTranslateId)->click();
    EXPECT_FALSE(button(CZodUdorevi::kAddToHostsId)->isChecked());
    EXPECT_FALSE(page->addsToHosts());
    button(CZodUdorevi::kIgnoreGatewayId)->click();
    EXPECT_FALSE(page->ignoresGateways());
    EXPECT_EQ(widget->startEntry()->currentText(), "127.0.0.1");
    EXPECT_EQ(widget->endEntry()->currentText(), "127.0.0.1");
}

TEST_F(ZodUdoreviTabWidgetTest, SetupRefusesInTheCheckOrderThenStoresTheEntries)
{
    button(CZodUdorevi::kSetupId)->click();
    QPointer<CZodUdoreviSetupDialog> dialog = widget->setupDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "ZodUdorevi Setup");
    EXPECT_EQ(dialog->numberField(kLengthId)->text(), "16");
    dialog->numberField(kTimeoutId)->setText("10001");
    dialog->numberField(kTtlId)->setText("-1");
    const auto ok = [&] { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); };
    ok();
    auto* box = dialog->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Please enter a positive integer.");
    EXPECT_EQ(box->windowTitle(), "ZodUdorevi");
    box->accept();
    EXPECT_EQ(dialog->focusWidget(), dialog->numberField(kTtlId));

    dialog->numberField(kTtlId)->setText("1");
    dialog->numberField(kTimeoutId)->setText("1");
    dialog->numberField(kLengthId)->setText("4000");
    dialog->numberField(kRetriesId)->setText("255");
    dialog->dontFragmentBox()->setChecked(true);
    dialog->flagBox(ZodUdoreviSetup::kParallelScan.controlId)->setChecked(true);
    ok();
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }, 2000));
    EXPECT_EQ(page->setup(), (ZodUdoreviSetup{1, 1, 255, 4000, true, true}));
    EXPECT_EQ(store->readInt("ZodUdoreviSetup", "ParallelScan", -1), 1);
    EXPECT_EQ(store->readInt("ZodUdoreviSetup", "Retries", -1), 255);
    EXPECT_EQ(store->readInt("ZodUdoreviSetup", "DontFragmentPackets", -1), 1);
}

TEST_F(ZodUdoreviTabWidgetTest, StartScansTheTypedRangeIntoTheResultsPane)
{
    const QString reason = NetnsLab::unavailableReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    ASSERT_TRUE(lab.add("solo")) << lab.error().toStdString();
    const auto inside = lab.enter("solo");
    ASSERT_TRUE(inside->ok());
    bool finished = false;
    QObject::connect(page, &PageBase::commandFinished, [&](bool) { finished = true; });
    widget->endEntry()->setEditText("127.0.0.2");
    button(CZodUdorevi::kStartButtonId)->click();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 10000));
    EXPECT_EQ(widget->resultsPane()->toPlainText(),
              "[ZodUdorevi Ping Scan of 127.0.0.1 -> 127.0.0.2]\n\n127.0.0.1\n127.0.0.2\n\n"
              "2 IP addresses responded from a total of 2 IP addresses pinged.\n");
    EXPECT_EQ(widget->endEntry()->itemText(0), "127.0.0.2");
}

} // namespace
