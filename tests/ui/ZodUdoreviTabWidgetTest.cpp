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
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Control ids of the setup dialog's number fields, as numberField() takes them.
constexpr int kTimeoutId = 1145;
constexpr int kTtlId = 1144;
constexpr int kLengthId = 1175;
constexpr int kRetriesId = 1229;

// The store and the app are optionals because they can be built only once SetUp() has checked the
// directory. The tab is declared after them and so is destroyed first, while the settings it works
// on still exist.
class ZodUdoreviTabWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store.emplace(dir.path() + "/s.conf");
        app.emplace(*store, dir.path() + "/");
        createTab();
    }
    // The tab anew, with the settings as they are now.
    void createTab()
    {
        // The factory is needed only for this call. Assigning to tab replaces the former page and
        // widget, so pointers taken from an earlier tab, such as its progress bar, must not be
        // used after this; page and widget are set again below.
        TabFactory factory(*app);
        tab = factory.create(TabCatalog::ZodUdorevi);
        page = static_cast<CZodUdorevi*>(tab.page.get());
        widget = static_cast<ZodUdoreviTabWidget*>(tab.widget.get());
        tab.page->onCreate();
        widget->resize(760, 420);
        widget->show();
    }
    // Gives null when the id belongs to a control that is no button.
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
    // Adding to the hosts depends on translating: ticking the first ticks the second, and clearing
    // the second clears the first. The page's own flags are read as well, since a box could change
    // without the page following.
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
    // A QPointer turns null when the dialog is deleted, which the wait further down uses to see
    // that the dialog has gone.
    QPointer<CZodUdoreviSetupDialog> dialog = widget->setupDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "ZodUdorevi Setup");
    EXPECT_EQ(dialog->numberField(kLengthId)->text(), "16");
    // Two bad entries at once: the focus ending up on the TTL field shows that its check comes
    // before the timeout's.
    dialog->numberField(kTimeoutId)->setText("10001");
    dialog->numberField(kTtlId)->setText("-1");
    const auto ok = [&] { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); };
    ok();
    // The click returns while the message box is still open, so the box can be looked up as a
    // child of the dialog and closed from here.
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
    // The accepted dialog is deleted through the event loop, not within the click, so the test has
    // to wait for it.
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }, 2000));
    // The retries come third and the length fourth in the setup, followed by the two flags.
    EXPECT_EQ(page->setup(), (ZodUdoreviSetup{1, 1, 255, 4000, true, true}));
    // The fallback of -1 differs from the values expected here, so a key that was never written
    // fails the check.
    EXPECT_EQ(store->readInt("ZodUdoreviSetup", "ParallelScan", -1), 1);
    EXPECT_EQ(store->readInt("ZodUdoreviSetup", "Retries", -1), 255);
    EXPECT_EQ(store->readInt("ZodUdoreviSetup", "DontFragmentPackets", -1), 1);
}

TEST_F(ZodUdoreviTabWidgetTest, StartScansTheTypedRangeIntoTheResultsPane)
{
    // The scan needs a network namespace of its own; where none can be made the test is skipped,
    // with the reason, instead of failing.
    const QString reason = NetnsLab::unavailableReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    ASSERT_TRUE(lab.add("solo")) << lab.error().toStdString();
    const auto inside = lab.enter("solo");
    ASSERT_TRUE(inside->ok());
    bool finished = false;
    // Connected before the click, so that a scan ending quickly is not missed.
    QObject::connect(page, &PageBase::commandFinished, [&](bool) { finished = true; });
    widget->endEntry()->setEditText("127.0.0.2");
    button(CZodUdorevi::kStartButtonId)->click();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 10000));
    EXPECT_EQ(widget->resultsPane()->toPlainText(),
              "[ZodUdorevi Ping Scan of 127.0.0.1 -> 127.0.0.2]\n\n127.0.0.1\n127.0.0.2\n\n"
              "2 IP addresses responded from a total of 2 IP addresses pinged.\n");
    // The end address used for the scan is now the first entry of the box's list.
    EXPECT_EQ(widget->endEntry()->itemText(0), "127.0.0.2");
}

// Both scan modes, over loopback addresses in a namespace of the test's own: the bar
// shows addresses done of the range and the responders so far, at most ten times a
// second, and goes when the scan ends.
class ZodUdoreviProgressTest : public ZodUdoreviTabWidgetTest, public ::testing::WithParamInterface<int> {};

TEST_P(ZodUdoreviProgressTest, TheBarCountsTheRangeAndTheRespondersWhileTheScanRuns)
{
    const QString reason = NetnsLab::unavailableReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    ASSERT_TRUE(lab.add("solo")) << lab.error().toStdString();
    // Four silent addresses, each waited for, so that the scan lasts several tenths.
    ASSERT_TRUE(lab.dropEchoRequests("solo", "127.0.0.11-127.0.0.14")) << lab.error().toStdString();
    const auto inside = lab.enter("solo");
    ASSERT_TRUE(inside->ok());
    // The settings are written before the tab is made anew, because the page built by SetUp()
    // already exists. The parameter 0 scans sequentially, 1 in parallel. With no retries, four
    // silent addresses waited for one after another take about 4 x 150 = 600 ms.
    store->writeInt("ZodUdoreviSetup", "ParallelScan", GetParam());
    store->writeInt("ZodUdoreviSetup", "Timeout", 150);
    store->writeInt("ZodUdoreviSetup", "Retries", 0);
    createTab();

    QProgressBar* bar = widget->progressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()) << "no bar before a scan";
    EXPECT_EQ(bar->accessibleName(), "Progress");

    // What the bar showed at one change of its value. The text is read inside valueChanged, so it
    // matches the value only if the page's view sets the format before the value.
    struct Seen {
        QString text;
        int value;
        int maximum;
    };
    QList<Seen> seen;
    // QProgressBar emits this only when the value really changes; a new count of responders at the
    // same value adds no entry.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        seen.append({bar->format(), value, bar->maximum()});
        EXPECT_TRUE(bar->isVisible());
    });
    bool finished = false;
    QObject::connect(page, &PageBase::commandFinished, [&](bool) { finished = true; });
    QElapsedTimer took;
    took.start();
    widget->endEntry()->setEditText("127.0.0.40");
    button(CZodUdorevi::kStartButtonId)->click();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 20000));
    const qint64 elapsed = took.elapsed();

    EXPECT_FALSE(bar->isVisible()) << "the bar goes with the scan";
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.front().text, "0 of 40 addresses, 0 responding");
    const QRegularExpression words("^(\\d+) of 40 addresses, (\\d+) responding$");
    // Below zero, so that the first entry with 0 addresses done passes.
    int lastDone = -1;
    for (const Seen& shown : seen) {
        const QRegularExpressionMatch match = words.match(shown.text);
        ASSERT_TRUE(match.hasMatch()) << shown.text.toStdString();
        const int done = match.captured(1).toInt();
        EXPECT_EQ(shown.maximum, 40);
        EXPECT_EQ(shown.value, done);
        EXPECT_GE(done, lastDone);
        // An answer may be counted just before its address counts as done, so one more is allowed:
        // 11 responders at 10 done, and 2 while nothing is done yet.
        EXPECT_LE(match.captured(2).toInt(), std::max(done, 1) + 1) << "only hosts already pinged answer";
        lastDone = done;
    }
    // One update for each 100 ms, and two more for the first and the last: a scan of 600 ms may
    // show 8.
    EXPECT_LE(seen.size(), elapsed / 100 + 2) << "at most ten a second, in " << elapsed << " ms";
    // 40 addresses in the range less the 4 whose echo requests are dropped.
    EXPECT_EQ(page->respondedCount(), 36);
    // Only the sequential scan has to wait for the silent addresses one by one, so only there is a
    // least number of updates certain.
    if (GetParam() == 0)
        EXPECT_GE(seen.size(), 3) << "the bar moved while the silent addresses were waited for";
}

// The names replace the index at the end of each test's name, so a failure tells the mode.
INSTANTIATE_TEST_SUITE_P(Modes, ZodUdoreviProgressTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Parallel" : "Sequential"; });

} // namespace
