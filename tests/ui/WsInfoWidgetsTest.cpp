// The widgets of the Database Tests and WinSock Info tabs over their page logic.
#include "app/AppContext.h"
#include "app/FontDescription.h"
#include "app/SettingsStore.h"
#include "ui/ResultsPaneWidget.h"
#include "ui/TabFactory.h"
#include "ui/wsinfo/DatabaseTestWidget.h"
#include "ui/wsinfo/SocketInfoWidget.h"
#include "wsinfo/CDatabaseTest.h"
#include "wsinfo/CSocketInfo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Members are declared in the order they depend on each other: the settings file lies in dir, app
// refers to settings and factory to app. They are destroyed in reverse, and a tab from create() is
// a local of its test, so it goes before all of them.
class WsInfoWidgets : public ::testing::Test {
protected:
    TabFactory::Tab create(int tabIndex)
    {
        TabFactory::Tab tab = factory.create(tabIndex);
        tab.widget->show();
        tab.page->onCreate();
        return tab;
    }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    TabFactory factory{app};
};

TEST_F(WsInfoWidgets, DatabaseChoicesSwitchWhatThePaneShows)
{
    TabFactory::Tab tab = create(TabCatalog::DatabaseTests);
    // The static_casts are not checked at run time, so the tab index and the two types named here
    // must be changed together.
    auto& widget = static_cast<DatabaseTestWidget&>(*tab.widget);
    auto& page = static_cast<CDatabaseTest&>(*tab.page);
    EXPECT_TRUE(widget.servicesChoice()->isChecked());

    QTest::mouseClick(widget.protocolsChoice(), Qt::LeftButton);
    EXPECT_EQ(page.choice(), CDatabaseTest::Protocols);
    // The page writes its lines with "\r\n", while a QPlainTextEdit gives its text back with "\n"
    // alone, so the expected text is converted before comparing.
    EXPECT_EQ(widget.resultsPane()->toPlainText(),
              CDatabaseTest::introText(CDatabaseTest::Protocols).replace("\r\n", "\n"));
    QTest::mouseClick(widget.servicesChoice(), Qt::LeftButton);
    EXPECT_EQ(page.choice(), CDatabaseTest::Services);
}

TEST_F(WsInfoWidgets, DatabasePaneHasItsTwoTabStopsInDialogUnits)
{
    TabFactory::Tab tab = create(TabCatalog::DatabaseTests);
    auto& widget = static_cast<DatabaseTestWidget&>(*tab.widget);
    const QList<QTextOption::Tab> tabs = widget.resultsPane()->document()->defaultTextOption().tabs();
    ASSERT_EQ(tabs.size(), 2);
    // A horizontal dialog unit is a quarter of the average character width, taken from the
    // widget's font and not from the pane's. With an average width of 8 pixels the unit is 2, and
    // the stops lie at 64 and 144.
    const qreal unit = widget.fontMetrics().averageCharWidth() / 4.0;
    EXPECT_DOUBLE_EQ(tabs[0].position, 32 * unit);
    EXPECT_DOUBLE_EQ(tabs[1].position, 72 * unit);
    // A changed results font leaves them as they are.
    tab.page->onActivate();
    EXPECT_EQ(widget.resultsPane()->document()->defaultTextOption().tabs().size(), 2);
}

TEST_F(WsInfoWidgets, DatabaseColumnsLineUpBehindTheLongestName)
{
    TabFactory::Tab tab = create(TabCatalog::DatabaseTests);
    auto& widget = static_cast<DatabaseTestWidget&>(*tab.widget);
    ResultsPaneWidget* pane = widget.resultsPane();
    const qreal unit = widget.fontMetrics().averageCharWidth() / 4.0;
    // Where the third field of each line starts on the screen.
    const auto thirdColumns = [pane] {
        QList<int> starts;
        const QTextDocument* text = pane->document();
        for (QTextBlock line = text->begin(); line.isValid(); line = line.next()) {
            const int tab = line.text().lastIndexOf('\t');
            // The trailing newline of the text leaves an empty block, which has no column to
            // measure.
            if (tab < 0)
                continue;
            QTextCursor at(line);
            at.setPosition(line.position() + tab + 1);
            starts.append(pane->cursorRect(at).left());
        }
        return starts;
    };

    pane->setPlainText("Port\tService Name\tProtocol Type\n7\techo\ttcp\n");
    pane->appendPlainText("1234\tan-uncommonly-long-service-name\tudp");
    pane->appendPlainText("65535\tx\ttcp");
    QList<int> starts = thirdColumns();
    // The header, port 7 and the two appended lines.
    ASSERT_EQ(starts.size(), 4);
    EXPECT_EQ(starts.count(starts.front()), 4) << "every line's last field in one column";
    const QList<QTextOption::Tab> wide = pane->document()->defaultTextOption().tabs();
    ASSERT_EQ(wide.size(), 2);
    EXPECT_DOUBLE_EQ(wide[0].position, 32 * unit) << "the port numbers fit their column";
    // Only the second stop has moved: the long name needs room in the second column, while even
    // "65535" fits in front of the first stop.
    EXPECT_GT(wide[1].position, 72 * unit);

    // A larger results font measures again; a new run with short names takes the stops back.
    const QFont results = pane->font();
    QFont larger = results;
    larger.setPointSize(larger.pointSize() * 3);
    pane->setPaneFont(larger);
    starts = thirdColumns();
    EXPECT_EQ(starts.count(starts.front()), 4) << "in the larger font too";
    // The short text goes in while the larger font is still set, then the first font returns.
    // Narrow and wide stops are thus measured in the same font and differ only through the names.
    pane->setPlainText("Port\tService Name\tProtocol Type\n7\techo\ttcp");
    pane->setPaneFont(results);
    const QList<QTextOption::Tab> narrow = pane->document()->defaultTextOption().tabs();
    ASSERT_EQ(narrow.size(), 2);
    EXPECT_DOUBLE_EQ(narrow[0].position, 32 * unit);
    EXPECT_LT(narrow[1].position, wide[1].position);
    // A lower bound and not an equality: the second column is 40 units, or 10 average characters,
    // wide at least, and the header's "Service Name" alone has 12 characters.
    EXPECT_GE(narrow[1].position, 72 * unit);
    starts = thirdColumns();
    EXPECT_EQ(starts.count(starts.front()), 2);
}

TEST_F(WsInfoWidgets, SocketInfoFieldsShowTheValuesInTheResultsFont)
{
    // Set before the tab is created, so that the page finds it when onCreate() fills the fields.
    // Both bytes are 1, which reads "1.1".
    app.socketsData.version = 0x0101;
    TabFactory::Tab tab = create(TabCatalog::WinSockInfo);
    auto& page = static_cast<CSocketInfo&>(*tab.page);
    const QFont font = FontDescription::readOrRepair(settings).toQFont();
    for (const CSocketInfo::FieldInfo& field : CSocketInfo::kFields) {
        auto* control = static_cast<PageWidget&>(*tab.widget).control(field.id);
        ASSERT_NE(control, nullptr) << field.label;
        EXPECT_EQ(control->font(), font) << field.label;
        EXPECT_EQ(static_cast<PageWidget&>(*tab.widget).controlText(field.id),
                  page.fieldText(field.id).replace("\r\n", "\n"))
            << field.label;
        // Single-line fields are QLineEdits. The other branch casts without a check, so a field
        // with a third kind of control would need a branch of its own.
        if (auto* line = qobject_cast<QLineEdit*>(control))
            EXPECT_TRUE(line->isReadOnly());
        else
            EXPECT_TRUE(static_cast<QPlainTextEdit*>(control)->isReadOnly());
    }
    EXPECT_EQ(static_cast<PageWidget&>(*tab.widget).controlText(CSocketInfo::UsingVersion), "1.1");
}

} // namespace
