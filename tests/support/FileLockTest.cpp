/*
 * Checks FileLock on real files: a second holder waits up to its bound and then reports why it
 * failed, or gets the lock if the first lets go in time.
 */
#include "support/FileLock.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

TEST(FileLockTest, WaitsForAHolderUpToTheBoundThenRefuses)
{
    QTemporaryDir dir;
    const QString path = FileLock::pathFor(dir.filePath("ping.dat"));
    // Held in an optional so that reset() can release the lock in the middle of the test.
    std::optional<FileLock> holder(std::in_place, path);
    ASSERT_TRUE(holder->locked());

    QElapsedTimer timer;
    timer.start();
    const FileLock refused(path, 300ms);
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(refused.locked());
    EXPECT_EQ(refused.osError(), EWOULDBLOCK);
    EXPECT_EQ(refused.errorText(), "it stayed locked by another program");
    const FileWriter::Result refusal = refused.refusal();
    EXPECT_FALSE(refusal.ok);
    EXPECT_TRUE(refusal.couldNotOpen);

    // A holder that lets go within the wait hands the lock on.
    std::thread letGo([&holder] {
        // The release at 100 ms falls well inside the 3000 ms bound.
        std::this_thread::sleep_for(100ms);
        holder.reset();
    });
    timer.restart();
    const FileLock waited(path, 3000ms);
    // Joined before the checks, since a std::thread destroyed while still joinable ends the
    // program.
    letGo.join();
    EXPECT_TRUE(waited.locked()) << waited.errorText().toStdString();
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST(FileLockTest, ALockFileThatCannotBeMadeSaysWhy)
{
    // The folder is missing, so the lock file cannot be created.
    const FileLock lock(QStringLiteral("/nonexistent-folder/ping.dat.lock"), 100ms);
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(lock.osError(), ENOENT);
    EXPECT_EQ(lock.errorText(), "No such file or directory");
}
