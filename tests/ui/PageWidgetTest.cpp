#include "ui/PageWidget.h"
#include "support/SupportLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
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
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        EXPECT_EQ(saved, c.saved);
        QFile file(filePath);
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                  c.accept ? QByteArray("Reply\r\nlast") : QByteArray());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}
