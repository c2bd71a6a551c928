// Tab through every tab's page, as a keyboard user does: the entry fields come
// first, then the tab's buttons and boxes (the help link among them), then the
// results, and every results pane and the help link are reached.
#include "app/AppContext.h"
#include "app/ResultsPaneView.h"
#include "app/SettingsStore.h"
#include "identd/IdentServer.h"
#include "ui/CStaticLink.h"
#include "ui/HostComboBox.h"
#include "ui/TabFactory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// 0 entry, 1 command, 2 results.
int kind(QWidget* widget)
{
    if (dynamic_cast<ResultsPaneView*>(widget) || qobject_cast<QAbstractItemView*>(widget))
        return 2;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->isReadOnly() ? 2 : 0;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->isReadOnly() ? 2 : 0;
    return qobject_cast<HostComboBox*>(widget) ? 0 : 1;
}

} // namespace

TEST(TabOrderTest, EveryTabGoesFromItsEntryThroughItsButtonsToItsResults)
{
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    app.identPort = 0;
    IdentServer server{app};
    app.identServer = &server;
    TabFactory factory{app};
    for (int index = 0; index < TabCatalog::Count; ++index) {
        SCOPED_TRACE(TabCatalog::tab(index).caption);
        TabFactory::Tab tab = factory.create(index);
        tab.page->onCreate();
        tab.widget->show();
        tab.page->onActivate();
        QApplication::setActiveWindow(tab.widget.get());
        tab.widget->setFocus();
        QTest::keyClick(tab.widget.get(), Qt::Key_Tab);

        QList<QWidget*> visited;
        for (int step = 0; step < 40; ++step) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            if (!visited.isEmpty() && focused == visited.first())
                break;
            ASSERT_FALSE(visited.contains(focused)) << focused->metaObject()->className();
            visited.append(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // Tab goes round: read the round from its first entry (or, without
        // entries, from the first control after the results).
        for (qsizetype i = 1; i < visited.size(); ++i) {
            if (kind(visited[i - 1]) > kind(visited[i])) {
                std::rotate(visited.begin(), visited.begin() + i, visited.end());
                break;
            }
        }
        for (qsizetype i = 1; i < visited.size(); ++i)
            EXPECT_LE(kind(visited[i - 1]), kind(visited[i]))
                << visited[i - 1]->metaObject()->className() << " before "
                << visited[i]->metaObject()->className();
        for (QWidget* control : tab.widget->findChildren<QWidget*>()) {
            const bool pane = dynamic_cast<ResultsPaneView*>(control) && control->isVisible();
            if (pane || qobject_cast<CStaticLink*>(control))
                EXPECT_TRUE(visited.contains(control)) << control->metaObject()->className();
        }
        tab.page->onDeactivate();
    }
}
