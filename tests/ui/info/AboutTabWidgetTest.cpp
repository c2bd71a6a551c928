/*
 * Checks the About tab's widget over a real page whose system figures and resolver version are
 * replaced by fixed ones, so the texts expected do not depend on the machine. The fixture attaches
 * the widget, sets both replacements and only then calls onCreate(), which fills the lines. One
 * test reads the lines, links and tooltips, the other opens the two dialogs by their buttons and
 * sees that they are deleted after closing.
 */
#include "ui/info/AboutTabWidget.h"

#include "app/AppContext.h"
#include "app/CAboutTab.h"
#include "app/SettingsStore.h"
#include "ui/CStaticLink.h"
#include "ui/info/CFileVersionsDialog.h"
#include "ui/info/CTipDialog.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AboutTabWidgetTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    CAboutTab page{app};
    AboutTabWidget widget{page};

    void SetUp() override
    {
        page.attachView(&widget);
        // The figures are in bytes and shown in KB: 4096 * 1024 becomes "4096 KB" and 1024 becomes
        // "1 KB".
        page.setSystemProbe([](const QString&) {
            return CAboutTab::SystemFigures{4096 * 1024, 1024, "/srv"};
        });
        page.setResolverVersion([] { return QStringLiteral("resolver on ldns 1.8.3"); });
        page.onCreate();
        widget.show();
    }

    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(widget.control(id)); }
};

TEST_F(AboutTabWidgetTest, LinesLinksAndTheirToolTips)
{
    EXPECT_EQ(widget.controlText(CAboutTab::MemoryLine), "4096 KB Physical Memory");
    EXPECT_EQ(widget.controlText(CAboutTab::DiskLine), "1 KB Free on /srv");
    EXPECT_EQ(widget.mailLink()->linkText(), "mailto:lanterna@corvane.example");
    EXPECT_EQ(widget.mailLink()->toolTip(), CAboutTab::Text::kMailTip);
    EXPECT_EQ(widget.webLink()->linkText(), CAboutTab::webUrl().toString());
    EXPECT_EQ(widget.webLink()->toolTip(), CAboutTab::Text::kWebTip);
    EXPECT_EQ(button(CAboutTab::FileVersionsButton)->toolTip(), CAboutTab::Text::kFileVersionsTip);
}

TEST_F(AboutTabWidgetTest, ButtonsOpenFileVersionsAndTheTipWithoutWaiting)
{
    button(CAboutTab::FileVersionsButton)->click();
    // The click has returned with the dialog still open, so it can be found among the widget's
    // children.
    auto* versions = widget.findChild<CFileVersionsDialog*>();
    ASSERT_NE(versions, nullptr);
    EXPECT_TRUE(versions->isVisible());
    EXPECT_EQ(versions->windowTitle(), "File Versions");
    const QString shown = versions->versionsEdit()->toPlainText();
    EXPECT_TRUE(shown.startsWith("lanterna\t")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\nresolver on ldns 1.8.3")) << shown.toStdString();
    EXPECT_FALSE(shown.contains('\r'));
    EXPECT_TRUE(versions->versionsEdit()->isReadOnly());
    // Each version starts 28 average characters further on.
    EXPECT_DOUBLE_EQ(versions->versionsEdit()->tabStopDistance(),
                     28 * versions->versionsEdit()->fontMetrics().averageCharWidth());
    versions->accept();

    button(CAboutTab::TipButton)->click();
    // Looked up from the window, which here is the widget itself, as it has no parent.
    auto* tip = widget.window()->findChild<CTipDialog*>();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    tip->closeButton()->click();
    // Closed dialogs are deleted with deleteLater(), and no event loop runs here to do it. Sending
    // the posted deletions by hand makes the two lookups below find nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(widget.findChild<CFileVersionsDialog*>(), nullptr);
    EXPECT_EQ(widget.window()->findChild<CTipDialog*>(), nullptr);
}

} // namespace
