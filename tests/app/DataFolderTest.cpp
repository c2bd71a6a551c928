/*
 * Checks that defaultPath() both names the data folder and creates it, first with XDG_DATA_HOME
 * set and then without it.
 */
#include "app/DataFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DataFolder, FollowsXdgDataHomeAndIsCreated)
{
    const QString expected = qEnvironmentVariable("XDG_DATA_HOME") + "/Lanterna/";
    // Removed first, so the folder found below can only have been made by defaultPath().
    QDir(expected).removeRecursively();
    EXPECT_EQ(DataFolder::defaultPath(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
}

TEST(DataFolder, DefaultsToLocalShareInHome)
{
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_DATA_HOME");
    const QString path = DataFolder::defaultPath();
    // Put back before the checks, because the environment is shared by the whole test process.
    qputenv("HOME", savedHome);
    qputenv("XDG_DATA_HOME", savedData);

    EXPECT_EQ(path, home.path() + "/.local/share/Lanterna/");
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
