#include "ui/TabFactory.h"
#include "ui/icmp/PingTabWidget.h"
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "icmp/CPing.h"
#include "ui/icmp/PingGraphWidget.h"

#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An environment variable set for as long as this lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(PingTabWidgetTest, AnEditorThatCannotStartLeavesAMessageNamingTheLog)
{
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    TabFactory factory(app);
    TabFactory::Tab tab = factory.create(TabCatalog::Ping);
    tab.widget->show();
    ScopedVariable visual("VISUAL", "");
    ScopedVariable editor("EDITOR", (dir.path() + "/no-such-editor").toLocal8Bit());

    static_cast<CPing&>(*tab.page).onEditAutoPingLog();
    auto* box = tab.widget->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().endsWith(dir.path() + "/autoping.log")) << box->text().toStdString();
}

TEST(PingTabWidgetTest, GraphViewIsAThirdViewKeptInTheSettings)
{
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    store.writeInt("PingSetup", "ViewType", 2);
    AppContext app{store, dir.path() + "/"};
    TabFactory factory(app);
    TabFactory::Tab tab = factory.create(TabCatalog::Ping);
    auto& page = static_cast<CPing&>(*tab.page);
    auto& widget = static_cast<PingTabWidget&>(*tab.widget);
    page.onCreate();
    widget.show();

    auto* graphButton = qobject_cast<QRadioButton*>(widget.control(CPing::kGraphViewId));
    ASSERT_NE(graphButton, nullptr);
    EXPECT_EQ(graphButton->text(), "Graph View");
    EXPECT_TRUE(graphButton->isChecked());
    EXPECT_TRUE(widget.graphView()->isVisible());
    EXPECT_FALSE(widget.resultsPane()->isVisible());
    EXPECT_FALSE(widget.listView()->isVisible());

    qobject_cast<QRadioButton*>(widget.control(CPing::kClassicViewId))->click();
    EXPECT_FALSE(widget.graphView()->isVisible());
    EXPECT_TRUE(widget.resultsPane()->isVisible());
    EXPECT_FALSE(graphButton->isChecked());
    graphButton->click();
    EXPECT_TRUE(widget.graphView()->isVisible());
    EXPECT_EQ(store.readInt("PingSetup", "ViewType", -1), 2);
}

} // namespace
