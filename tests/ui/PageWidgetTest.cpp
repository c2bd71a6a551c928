#include "ui/PageWidget.h"
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "app/TabCatalog.h"
#include "support/SupportLibrary.h"
#include "ui/TabFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

TEST(PageWidgetTest, SaveReturnsWhileTheFileDialogIsOpenAndWritesOnceAFileIsChosen)
{
    const struct {
        const char* name;
        bool accept;
        bool saved;
    } cases[] = {{"file chosen", true, true}, {"cancelled", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString filePath = dir.filePath("results.txt");
        PageWidget page;
        page.show();
        // Stays empty until the callback runs, which separates "not answered yet" from an answer
        // of false.
        std::optional<bool> saved;
        SaveToDisk(page, "Ping", "Reply\r\nlast", [&saved](bool ok) { saved = ok; });

        QPointer<QFileDialog> dialog = page.findChild<QFileDialog*>();
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->windowTitle(), "Ping");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(saved.has_value());

        if (c.accept) {
            dialog->selectFile(filePath);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        EXPECT_EQ(saved, c.saved);
        // After a cancel the file should not exist; open() then fails and the empty array stands
        // for nothing written.
        QFile file(filePath);
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                  c.accept ? QByteArray("Reply\r\nlast") : QByteArray());
        // No event loop runs here, so the dialog's deferred deletion has to be delivered by hand
        // before the QPointer can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}

namespace {

// HOME set to a folder of the test's own for as long as it lives.
class ScopedHome {
public:
    explicit ScopedHome(const QString& path) : old_(qgetenv("HOME")) { qputenv("HOME", path.toLocal8Bit()); }
    ~ScopedHome() { qputenv("HOME", old_); }

private:
    QByteArray old_;
};

} // namespace

TEST(PageWidgetTest, SaveStartsInTheDocumentsFolderWithANameFromTheCaption)
{
    const struct {
        const char* name;
        bool documents;
        const char* caption;
        const char* suggested;
    } cases[] = {
        {"documents folder", true, "Ping", "Documents/ping.txt"},
        {"home without one", false, "Trace Route", "trace-route.txt"},
        {"punctuation", true, "What's New at CorvaneSW", "Documents/what-s-new-at-corvanesw.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        if (c.documents) {
            ASSERT_TRUE(QDir(home.path()).mkdir("Documents"));
        }
        // Declared after the temporary folder, so HOME is restored before that folder is removed.
        ScopedHome scoped(home.path());
        EXPECT_EQ(PageWidget::suggestedSavePath(c.caption), home.filePath(c.suggested));
    }
}

TEST(PageWidgetTest, SaveAddsTxtToANameWithoutAnExtension)
{
    const struct {
        const char* typed;
        // Only a name without an extension gains .txt; ping.log keeps its own.
        const char* written;
    } cases[] = {{"results", "results.txt"}, {"ping.log", "ping.log"}, {"notes.txt", "notes.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QTemporaryDir dir;
        PageWidget page;
        page.show();
        std::optional<bool> saved;
        SaveToDisk(page, "Ping", "Reply", [&saved](bool ok) { saved = ok; });
        auto* dialog = page.findChild<QFileDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(),
                  QFileInfo(PageWidget::suggestedSavePath("Ping")).path());
        dialog->selectFile(dir.filePath(c.typed));
        QMetaObject::invokeMethod(dialog, "accept");
        EXPECT_EQ(saved, true);
        // Comparing the whole listing also shows that no second file was left under the typed
        // name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{c.written});
    }
}

TEST(PageWidgetTest, TheLongToolsBarShowsTheProgressAndGoesWhenItEnds)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");
    TabFactory factory(app);
    for (const int tabIndex :
         {TabCatalog::ZodUdorevi, TabCatalog::TraceRoute, TabCatalog::GetUrl, TabCatalog::DatabaseTests}) {
        SCOPED_TRACE(tabIndex);
        TabFactory::Tab tab = factory.create(tabIndex);
        auto& widget = static_cast<PageWidget&>(*tab.widget);
        widget.show();
        QProgressBar* bar = widget.progressBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(bar->accessibleName(), "Progress");

        widget.showProgress(WorkProgress{WorkProgress::Unit::Ports, 1000, 65535, std::nullopt});
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->text(), "1000 of 65535 ports");
        EXPECT_EQ(bar->accessibleDescription(), "1000 of 65535 ports");
        EXPECT_EQ(bar->maximum(), 65535);
        EXPECT_EQ(bar->value(), 1000);

        // A total past what a bar holds is shown in proportion; an unknown one as busy.
        widget.showProgress(WorkProgress{WorkProgress::Unit::Addresses, 1LL << 31, 1LL << 32, 7});
        EXPECT_EQ(bar->value() * 2, bar->maximum());
        EXPECT_EQ(bar->text(), "2147483648 of 4294967296 addresses, 7 responding");
        widget.showProgress(WorkProgress{WorkProgress::Unit::Bytes, 5, 0, std::nullopt});
        EXPECT_EQ(bar->maximum(), 0) << "busy";
        EXPECT_EQ(bar->format(), "5 bytes");

        widget.showProgress(std::nullopt);
        EXPECT_FALSE(bar->isVisible());
    }
}
