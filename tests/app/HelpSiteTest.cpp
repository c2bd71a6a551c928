#include "app/HelpSite.h"
#include "app/SettingsStore.h"
#include "app/TabCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that can't be opened gives a null string, so a missing page fails the content checks
// below instead of stopping the test.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class HelpSiteTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
};

TEST_F(HelpSiteTest, DefaultsToTheShippedHelpFolder)
{
    // cleanPath folds the "..", so /a/bin/../share becomes /a/share and the addresses can be
    // compared as text.
    const QString folder =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/lanterna/help");
    EXPECT_EQ(HelpSite::defaultSite(), "file://" + folder);
    EXPECT_EQ(HelpSite::site(store), HelpSite::defaultSite());
    EXPECT_EQ(HelpSite::pageUrl(store, "traceroute"),
              QUrl::fromLocalFile(folder + "/activehelp/traceroutehelp.html"));
}

TEST_F(HelpSiteTest, TheSettingReplacesTheSite)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://help.example.org", "https://help.example.org/activehelp/pinghelp.html"},
        {"https://help.example.org/lanterna/", "https://help.example.org/lanterna/activehelp/pinghelp.html"},
        {"file:///opt/help", "file:///opt/help/activehelp/pinghelp.html"},
    };
    for (const auto& [site, expected] : cases) {
        // One store serves all rows, so pageUrl has to pick up the changed setting on each call.
        store.writeText("Preferences", "HelpSite", site);
        EXPECT_EQ(HelpSite::pageUrl(store, "ping"), QUrl(expected)) << site;
    }
}

// The pages are copied into the build tree the way they are installed.
TEST_F(HelpSiteTest, EveryTabWithHelpHasAShippedPageListedInTheIndex)
{
    const QString folder = QUrl(HelpSite::defaultSite()).toLocalFile();
    const QString index = readFile(folder + "/index.html");
    ASSERT_FALSE(index.isEmpty()) << folder.toStdString();
    QStringList pages{"tutorial"};
    for (int tab = 0; tab < TabCatalog::Count; ++tab) {
        if (*TabCatalog::tab(tab).helpPage)
            pages << QString::fromLatin1(TabCatalog::tab(tab).helpPage);
    }
    ASSERT_EQ(pages.size(), 17);
    for (const QString& page : pages) {
        const QString path = HelpSite::pageUrl(store, page).toLocalFile();
        const QString html = readFile(path);
        EXPECT_TRUE(html.startsWith("<!DOCTYPE html>")) << page.toStdString();
        EXPECT_TRUE(html.contains("</html>")) << page.toStdString();
        // Self-contained: no scripts or style sheets, and pictures only from
        // files shipped beside the page.
        static const QRegularExpression picture("<img src=\"([^\":/]+)\"");
        qsizetype pictures = 0;
        for (const QRegularExpressionMatch& match : picture.globalMatch(html)) {
            ++pictures;
            EXPECT_TRUE(QFileInfo(QFileInfo(path).dir(), match.captured(1)).isFile())
                << page.toStdString() << ": " << match.captured(1).toStdString();
        }
        EXPECT_EQ(html.count("src="), pictures) << page.toStdString();
        EXPECT_FALSE(html.contains("<script")) << page.toStdString();
        EXPECT_FALSE(html.contains("<link")) << page.toStdString();
        EXPECT_TRUE(index.contains("activehelp/" + page + "help.html")) << page.toStdString();
    }
    for (int tab = 0; tab < TabCatalog::Count; ++tab) {
        const TabInfo& info = TabCatalog::tab(tab);
        if (*info.helpPage) {
            const QString html = readFile(HelpSite::pageUrl(store, info.helpPage).toLocalFile());
            EXPECT_TRUE(html.contains(QString::fromUtf8(info.caption).toHtmlEscaped())) << info.caption;
        }
    }
}

} // namespace
