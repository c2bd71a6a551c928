// The Trace Route tab's widget over its page: the setup dialog's checks and
// their messages, the dialog's round trip to the settings, view switching, and
// the rows and lines of a trace to this host.

#include "ui/TabFactory.h"
#include "ui/icmp/TraceRouteTabWidget.h"
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/NetnsLab.h"
#include "icmp/CTraceRoute.h"
#include "ui/ResultsPaneWidget.h"
#include "ui/icmp/CTraceSetupDialog.h"
#include "ui/icmp/ResultListView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

namespace {

// These ids are what numberField() takes. The round trip test below ties each one to its stored
// key, for instance 1136 to "TTL".
constexpr int kFrequencyId = 1139;
constexpr int kTimeoutId = 1137;
constexpr int kTtlId = 1136;
constexpr int kPacketLengthId = 1134;
constexpr int kRetriesId = 1229;
constexpr int kStartingHopId = 1176;

// Clicking the real button takes the same path as a user does, including the dialog's checks. The
// dialog must have a button box with an OK button, as neither pointer is tested.
void clickOk(QDialog& dialog)
{
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// One set of wrong entries and the refusal it must bring. refusedId names the field that gets the
// focus, and message is compared in full.
struct RefusalCase {
    const char* name;
    std::map<int, QString> entries; // the others keep their values
    int refusedId;
    const char* message;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of RefusalCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class TraceSetupRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Several wrong fields at once show that the checks run in the dialog's order,
// not the order of the fields on screen.
TEST_P(TraceSetupRefusalTest, OkNamesTheFirstWrongFieldAndKeepsTheDialogOpen)
{
    // The map is walked in ascending id order, so the fields are filled in an order that has
    // nothing to do with the order of the checks.
    const RefusalCase& c = GetParam();
    TraceSetup values;
    CTraceSetupDialog dialog(values);
    dialog.open();
    for (const auto& [id, text] : c.entries)
        dialog.numberField(id)->setText(text);
    clickOk(dialog);

    EXPECT_TRUE(dialog.isVisible());
    // open() sets the result to 0, which is Rejected, and a refused OK must leave it there.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    auto* box = dialog.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), c.message);
    EXPECT_EQ(box->windowTitle(), "TraceRoute");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_TRUE(box->isVisible());
    // The message is closed before the focus is looked at, so that what is checked is the state
    // the user returns to.
    box->accept();
    QLineEdit* refused = dialog.numberField(c.refusedId);
    // The dialog's own focusWidget() is asked because it also answers when the window is not
    // active, unlike QApplication::focusWidget().
    EXPECT_EQ(dialog.focusWidget(), refused);
    // The whole entry is selected, so typing replaces it. For the empty starting hop both sides
    // are empty.
    EXPECT_EQ(refused->selectedText(), refused->text());
    // A refused OK must not take over the valid entries either; values() stays as it was given.
    EXPECT_EQ(dialog.values(), values);
}

// Taken together the cases fix the order of the checks: packet length, hops, timeout, frequency,
// retries, starting hop. They also separate two kinds of refusal. "-1" as frequency is no positive
// integer at all, while "-1" as retries is read as a number and then fails the range 0 to 255. The
// case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, TraceSetupRefusalTest,
    ::testing::Values(
        RefusalCase{"AllWrongPacketLengthFirst",
                    {{kFrequencyId, "x"},
                     {kTimeoutId, "x"},
                     {kTtlId, "x"},
                     {kPacketLengthId, "x"},
                     {kRetriesId, "x"},
                     {kStartingHopId, "x"}},
                    kPacketLengthId,
                    "Please enter a positive integer."},
        RefusalCase{"PacketLengthAboveItsRange",
                    {{kPacketLengthId, "4001"}, {kTtlId, "0"}},
                    kPacketLengthId,
                    "Please enter an integer between 4 and 4000."},
        RefusalCase{"HopsBeforeTimeout",
                    {{kTtlId, "0"}, {kTimeoutId, "x"}, {kFrequencyId, "x"}},
                    kTtlId,
                    "Please enter an integer between 1 and 255."},
        RefusalCase{"TimeoutBeforeFrequency",
                    {{kTimeoutId, "20001"}, {kFrequencyId, "0"}},
                    kTimeoutId,
                    "Please enter an integer between 1 and 20000."},
        RefusalCase{"FrequencyTakesNoSign",
                    {{kFrequencyId, "-1"}, {kRetriesId, "x"}},
                    kFrequencyId,
                    "Please enter a positive integer."},
        RefusalCase{"FrequencyAboveItsRange",
                    {{kFrequencyId, "5001"}},
                    kFrequencyId,
                    "Please enter an integer between 1 and 5000."},
        RefusalCase{"RetriesBeforeStartingHop",
                    {{kRetriesId, "x"}, {kStartingHopId, "x"}},
                    kRetriesId,
                    "Please enter an integer."},
        RefusalCase{"RetriesTakeASignButNotBelowZero",
                    {{kRetriesId, "-1"}},
                    kRetriesId,
                    "Please enter an integer between 0 and 255."},
        RefusalCase{"StartingHopBelowTheLastTtl",
                    {{kStartingHopId, "255"}},
                    kStartingHopId,
                    "Please enter an integer between 1 and 254."},
        RefusalCase{"EmptyStartingHop", {{kStartingHopId, ""}}, kStartingHopId, "Please enter an integer."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Tests that need a stored value write it between SetUp() and makeTab(), so that the tab finds it
// when it is created.
class TraceRouteTabWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The store is built here and not as a plain member, so that the directory is checked
        // first. The context takes the store and must come after it.
        store.emplace(dir.path() + "/s.conf");
        app.emplace(*store, dir.path() + "/");
    }

    // The tab as the main window makes it, created and shown.
    void makeTab()
    {
        // The factory lives only for this call, while the tab is used until the end of the test.
        TabFactory factory(*app);
        tab = factory.create(TabCatalog::TraceRoute);
        // The casts are unchecked and hold only because the TraceRoute tab was asked for. Both
        // pointers are borrowed from tab, which keeps the ownership.
        page = static_cast<CTraceRoute*>(tab.page.get());
        widget = static_cast<TraceRouteTabWidget*>(tab.widget.get());
        tab.page->onCreate();
        widget->resize(760, 420);
        widget->show();
    }
    // Gives null when the control is not a button, so an id of a label or an entry field must not
    // be used with it.
    QAbstractButton* button(int id) const { return qobject_cast<QAbstractButton*>(widget->control(id)); }
    // -1 stands for a key that was never written. The values expected by the tests are 0 or more,
    // so a missing key cannot pass for one.
    int stored(const char* key) const { return store->readInt("TraceSetup", key, -1); }

    // The order of these members matters: they are destroyed from the bottom up, so the tab goes
    // first, then the context, the store and last the directory that holds the settings.
    QTemporaryDir dir;
    std::optional<SettingsStore> store;
    std::optional<AppContext> app;
    TabFactory::Tab tab;
    CTraceRoute* page = nullptr;
    TraceRouteTabWidget* widget = nullptr;
};

TEST_F(TraceRouteTabWidgetTest, SetupOkStoresTheEntriesAndCancelChangesNothing)
{
    makeTab();
    button(CTraceRoute::kSetupId)->click();
    // QPointer shows when the dialog has been destroyed, and the same variable is used again for
    // the second dialog.
    QPointer<CTraceSetupDialog> dialog = widget->setupDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "TraceRoute Setup");
    EXPECT_EQ(dialog->numberField(kRetriesId)->text(), "2");
    // A second Setup while the dialog is open leaves it the only one.
    button(CTraceRoute::kSetupId)->click();
    EXPECT_EQ(widget->findChildren<CTraceSetupDialog*>().size(), 1);

    // The bounds themselves are taken.
    dialog->numberField(kFrequencyId)->setText("5000");
    dialog->numberField(kTimeoutId)->setText("1");
    dialog->numberField(kTtlId)->setText("255");
    dialog->numberField(kPacketLengthId)->setText("4");
    dialog->numberField(kRetriesId)->setText("0");
    dialog->numberField(kStartingHopId)->setText("254");
    dialog->dontFragmentBox()->setChecked(true);
    clickOk(*dialog);
    // The closed dialog must also be destroyed, which may take a turn of the event loop. The
    // second part of the test relies on a new one being made.
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }, 2000));

    // The order is frequency, timeout, hops, packet length, retries, starting hop and the don't
    // fragment flag. The numbers all differ, apart from the flag, so two fields that were swapped
    // would be noticed.
    const TraceSetup expected{5000, 1, 255, 4, 0, 254, true};
    EXPECT_EQ(page->setup(), expected);
    EXPECT_EQ(stored("Frequency"), 5000);
    EXPECT_EQ(stored("Timeout"), 1);
    EXPECT_EQ(stored("TTL"), 255);
    EXPECT_EQ(stored("PacketLength"), 4);
    EXPECT_EQ(stored("Retries"), 0);
    EXPECT_EQ(stored("StartingHop"), 254);
    EXPECT_EQ(stored("DontFragmentPackets"), 1);

    // The second dialog must start from the accepted values and not from the defaults.
    button(CTraceRoute::kSetupId)->click();
    dialog = widget->setupDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->numberField(kStartingHopId)->text(), "254");
    EXPECT_TRUE(dialog->dontFragmentBox()->isChecked());
    // 7 is within the range of 0 to 255, so only Cancel can be the reason that it is not taken
    // over.
    dialog->numberField(kRetriesId)->setText("7");
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }, 2000));
    EXPECT_EQ(page->setup(), expected);
    // Retries still holds the 0 from the first dialog, so Cancel wrote nothing to the settings.
    EXPECT_EQ(stored("Retries"), 0);
}

TEST_F(TraceRouteTabWidgetTest, ControlsCarryTheTabsTextsAndTips)
{
    makeTab();
    const struct {
        int id;
        const char* text;
        const char* toolTip;
    } controls[] = {
        {CTraceRoute::kTraceId, "Trace", "Initiate a trace of the packet routing to another computer."},
        {CTraceRoute::kStopId, "Stop", "Cancel current activity."},
        {CTraceRoute::kSetupId, "Setup...", "This function's setup."},
        {CTraceRoute::kResolveId, "Resolve IP addresses to host names", ""},
        {CTraceRoute::kListViewId, "List View", ""},
        {CTraceRoute::kClassicViewId, "Classic View", ""},
    };
    // The trace adds the control's text to a failure, as the lines below are the same for each
    // control.
    for (const auto& c : controls) {
        SCOPED_TRACE(c.text);
        // This stops the test on a missing control before the lines below would use a null
        // pointer.
        ASSERT_NE(button(c.id), nullptr);
        EXPECT_EQ(button(c.id)->text(), c.text);
        EXPECT_EQ(button(c.id)->toolTip(), c.toolTip);
    }
    EXPECT_EQ(widget->control(CTraceRoute::kHelpLinkId)->toolTip(),
              "Click here to go to web help for this tab using your default web browser.");
    // The id and the accessor must lead to the same widget, since the page works by id and the
    // tests by accessor.
    EXPECT_EQ(widget->control(CTraceRoute::kHostId), widget->hostEntry());
}

TEST_F(TraceRouteTabWidgetTest, ListColumnsStartAtTheStoredWidthsAndDraggedOnesAreKeptOnReset)
{
    // Only column 2 gets a stored width, so the expected list mixes that 200 with the defaults of
    // the other five columns.
    store->writeInt("TraceSetup", "colWidth2", 200);
    makeTab();
    QHeaderView* header = widget->listView()->header();
    const int expected[] = {34, 118, 200, 44, 64, 400};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(header->sectionSize(column), expected[column]) << column;

    // The resize stands for a drag. It is read back from the settings only after onReset(), which
    // must write the widths out.
    header->resizeSection(0, 50);
    page->onReset();
    EXPECT_EQ(stored("colWidth0"), 50);
    EXPECT_EQ(stored("colWidth2"), 200);
}

TEST_F(TraceRouteTabWidgetTest, ViewButtonsSwapTheViewsAndStoreTheChoice)
{
    // 1 is the classic view and 0 the list. Starting from 1 shows that the stored choice is used
    // when the tab is created.
    store->writeInt("TraceSetup", "ViewType", 1);
    makeTab();
    auto* list = widget->listView();
    auto* results = widget->resultsPane();
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(widget->summaryPane()->isVisible());
    EXPECT_TRUE(results->isVisible());
    EXPECT_TRUE(button(CTraceRoute::kClassicViewId)->isChecked());

    button(CTraceRoute::kListViewId)->click();
    EXPECT_TRUE(list->isVisible());
    // The summary belongs to the list view: it appears and disappears with the list, while the
    // results pane takes the opposite state.
    EXPECT_TRUE(widget->summaryPane()->isVisible());
    EXPECT_FALSE(results->isVisible());
    EXPECT_EQ(page->viewType(), CTraceRoute::ViewType::List);
    EXPECT_EQ(stored("ViewType"), 0);

    button(CTraceRoute::kClassicViewId)->click();
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(stored("ViewType"), 1);
}

TEST_F(TraceRouteTabWidgetTest, TraceToThisHostFillsBothViews)
{
    // The test needs a network namespace. Where none can be made it is skipped with the reason and
    // does not count as a failure.
    if (const QString reason = NetnsLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // A namespace of its own: on the raw path another test's loopback echoes
    // would end this trace's hop as not our packet.
    NetnsLab lab;
    ASSERT_TRUE(lab.add("solo")) << lab.error().toStdString();
    // The result is held until the end of the test. Being declared after lab, it is destroyed
    // before it.
    const auto inside = lab.enter("solo");
    ASSERT_TRUE(inside->ok());
    app->ttlOption = 1; // the raw-socket path
    // With resolving off the host name stays unknown, which is why "?" is expected in the row and
    // in the classic text.
    store->writeInt("TraceSetup", "ResolveIPtoName", 0);
    makeTab();
    widget->hostEntry()->setCurrentText("127.0.0.1");
    button(CTraceRoute::kTraceId)->click();
    // The trace runs in the event loop, so the test waits for the page to be idle again. On a
    // failure the status text tells where it stopped.
    ASSERT_TRUE(waitUntil([&] { return page->phase() == CTraceRoute::Phase::Idle; }, 5000))
        << page->statusText().toStdString();

    ResultListView* list = widget->listView();
    const QStringList headers{"Hop", "IP", "Host Name", "msec", "Type", "Status"};
    ASSERT_EQ(list->columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column)
        EXPECT_EQ(list->headerItem()->text(column), headers[column]);
    // The view may show rows a little later than the table gets them, so an idle page does not yet
    // mean that the row is visible.
    ASSERT_TRUE(waitUntil([&] { return list->topLevelItemCount() == 1; }, 1000));
    const QTreeWidgetItem* row = list->topLevelItem(0);
    EXPECT_EQ(row->text(0), "1");
    EXPECT_EQ(row->text(1), "127.0.0.1");
    // Column 3, the time in msec, is left out of the checks because it differs from run to run.
    EXPECT_EQ(row->text(2), "?");
    // ICMP type 0 is an echo reply, which means that the first hop was already the target.
    EXPECT_EQ(row->text(4), "0");
    EXPECT_EQ(row->text(5), "Received 48 bytes.");

    const QString classic = widget->resultsPane()->toPlainText();
    EXPECT_TRUE(classic.startsWith("TraceRoute: 48 data bytes to ? [127.0.0.1]")) << classic.toStdString();
    // The expected text ends before the time for the same reason as in the list.
    EXPECT_TRUE(classic.contains("1:Rcvd pkt type 0:  [127.0.0.1] ?, 48 bytes in ")) << classic.toStdString();
    EXPECT_TRUE(classic.contains("1 packets transmitted, 1 packets received, 0% packet loss"));
    // The page ends its lines with "\r\n" while the pane gives back "\n". replace() changes the
    // string it is called on, hence the copy.
    EXPECT_EQ(widget->summaryPane()->toPlainText(), QString(page->summaryText()).replace("\r\n", "\n"));
    EXPECT_TRUE(widget->summaryPane()->toPlainText().contains("Statistics for 127.0.0.1"));
    EXPECT_EQ(qobject_cast<QLabel*>(widget->control(CTraceRoute::kStatusId))->text(), "Ready.");
}

} // namespace
