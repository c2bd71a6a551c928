/*
 * Runs HostsFileStore against a real file in a temporary directory and compares the file's exact
 * bytes after each kind of success and failure. Adding gives an optional outcome, empty while
 * another holder has the lock, and written folds that into CouldNotOpen so that most checks can
 * compare plain outcomes. The failures are provoked through the system itself: a missing file,
 * another user's process, a held flock and a file size limit. After each of them the file must be
 * as it was.
 */
#include "icmp/HostsFileStore.h"

#include "fixtures/FileSizeLimit.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Outcome = HostsFileStore::WriteOutcome;

// An append's outcome; a lock another holder keeps counts as a file that
// cannot be opened, as it does once the scan's wait for it has run out.
Outcome written(std::optional<Outcome> outcome)
{
    return outcome.value_or(Outcome::CouldNotOpen);
}

constexpr std::uint32_t address(int a, int b, int c, int d)
{
    // Each part is widened before the shift, since 192 << 24 would not fit a signed int. The
    // result is in host order: address(10, 0, 0, 12) is 0x0A00000C.
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | std::uint32_t(d);
}

// Members are initialised in declaration order, so folder must stay ahead of path, and path ahead
// of store. Each test gets its own new directory, in which the hosts file does not exist until the
// test writes it.
class HostsFileStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path = folder.filePath("hosts");
    HostsFileStore store{path};
};

TEST_F(HostsFileStoreTest, AppendsEachEntryOnceInPlace)
{
    // The last line has no newline on purpose: the store has to end it before appending, or the
    // marker would run on from "foo".
    ASSERT_TRUE(writeAll(path, "127.0.0.1 localhost\n10.0.0.1 foo"));
    // An unusual mode, so that a file recreated with default permissions would show up in the
    // st_mode check.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);

    EXPECT_EQ(written(store.tryAddMarker()), Outcome::Written);
    EXPECT_EQ(written(store.tryAddEntry(address(10, 0, 0, 12), "FooBar")), Outcome::Written);
    EXPECT_EQ(written(store.tryAddEntry(address(10, 0, 0, 12), "foobar")), Outcome::AlreadyPresent);
    EXPECT_EQ(written(store.tryAddEntry(address(10, 0, 0, 1), "FOO")), Outcome::AlreadyPresent);
    EXPECT_EQ(HostsFileStore::resultsLine(Outcome::AlreadyPresent), "");
    EXPECT_EQ(written(store.tryAddEntry(address(10, 0, 0, 1), "foobar")), Outcome::Written);
    // The marker is not checked for duplicates, so a second call appends it again.
    EXPECT_EQ(written(store.tryAddMarker()), Outcome::Written);

    EXPECT_EQ(readAll(path), "127.0.0.1 localhost\n"
                             "10.0.0.1 foo\n"
                             "#Lanterna IP entries entered after this point in normal and uppercase.\n"
                             "10.0.0.12    FooBar\n"
                             "10.0.0.12    FOOBAR\n"
                             "10.0.0.1    foobar\n"
                             "10.0.0.1    FOOBAR\n"
                             "#Lanterna IP entries entered after this point in normal and uppercase.\n");
    // The same file, not a new one put in its place.
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // Writing a temporary file and renaming it over the old one would change the inode number.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_FALSE(QFile::exists(path + ".lock"));
}

TEST_F(HostsFileStoreTest, AMissingFileIsNeverCreated)
{
    EXPECT_EQ(written(store.tryAddMarker()), Outcome::CouldNotOpen);
    EXPECT_EQ(written(store.tryAddEntry(address(10, 0, 0, 5), "host5")), Outcome::CouldNotOpen);
    EXPECT_EQ(store.read().outcome, HostsFileStore::ReadResult::Outcome::CouldNotOpen);
    // Hidden entries count too, so a leftover temporary or lock file would also fail this.
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// What `run` returns when a process of user `uid` calls it, or -1.
template <typename Run> int asUser(uid_t uid, Run run)
{
    // The ids are changed in a child because the parent must stay root. Groups go first and the
    // user id last, since a process that has given up root may no longer change its groups. _exit
    // keeps the child from running the parent's exit handlers or flushing its copied output
    // buffers. Only 8 bits of the result come back, and 255 also means that the change of user
    // failed.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 &&
                        ::setresuid(uid, uid, uid) == 0
                    ? run()
                    : 255);
    int status = 0;
    // A failed fork is ruled out first, because waitpid(-1) would wait for any child.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(HostsFileStoreTest, ANormalUserMayVerifyButNotAdd)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a part of the test as another user";
    const QByteArray contents = "127.0.0.1 localhost\n";
    ASSERT_TRUE(writeAll(path, contents));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    // QTemporaryDir makes the directory accessible to its owner only; without this the other user
    // could not reach the file even to read it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    constexpr uid_t kNobody = 65534;

    EXPECT_EQ(asUser(kNobody, [&] { return int(written(store.tryAddMarker())); }),
              int(Outcome::CouldNotOpen));
    EXPECT_EQ(asUser(kNobody, [&] { return int(written(store.tryAddEntry(address(10, 0, 0, 5), "host5"))); }),
              int(Outcome::CouldNotOpen));
    // The comparison happens inside the child, as only an exit status gets back to the parent.
    EXPECT_EQ(asUser(kNobody, [&] { return store.read().contents == contents ? 0 : 1; }), 0);
    EXPECT_EQ(readAll(path), contents);
}

TEST_F(HostsFileStoreTest, ALockAnotherHolderKeepsGivesNothingAtOnceAndTheFileStaysUntouched)
{
    const QByteArray contents = "127.0.0.1 localhost\n";
    ASSERT_TRUE(writeAll(path, contents));
    // flock locks belong to the open file description, so this separate open conflicts with the
    // store's own even within one process.
    const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    // The caller waits for the lock on its own event loop: the store never waits.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(store.tryAddMarker(), std::nullopt);
    EXPECT_EQ(store.tryAddEntry(address(10, 0, 0, 5), "host5"), std::nullopt);
    EXPECT_LT(timer.elapsed(), 100);
    EXPECT_EQ(HostsFileStore::resultsLine(written(std::nullopt)), "\r\nError opening hosts file.");
    EXPECT_EQ(readAll(path), contents);

    // Once the holder lets go, the entry is written.
    ::close(other);
    // Closing the only descriptor released the lock. A name already in upper case gives one line,
    // not two identical ones.
    EXPECT_EQ(written(store.tryAddEntry(address(10, 0, 0, 5), "HOST5")), Outcome::Written);
    EXPECT_EQ(readAll(path), contents + "10.0.0.5    HOST5\n");
}

TEST_F(HostsFileStoreTest, AShortWriteIsCutBack)
{
    const QByteArray contents = "127.0.0.1 localhost\n";
    ASSERT_TRUE(writeAll(path, contents));
    {
        // Room for part of the entry only.
        FileSizeLimit limit(contents.size() + 10);
        // The file holds 20 bytes and may grow to 30, while the two lines for host5 need 2 * 18 =
        // 36. The write therefore stops partway, and the store has to remove what got in.
        const Outcome outcome = written(store.tryAddEntry(address(10, 0, 0, 5), "host5"));
        EXPECT_EQ(outcome, Outcome::WriteFailed);
        EXPECT_EQ(HostsFileStore::resultsLine(outcome), "\r\nError writing hosts file.");
        EXPECT_EQ(written(store.tryAddMarker()), Outcome::WriteFailed);
    }
    EXPECT_EQ(readAll(path), contents);
    // The limit ended with the block above, and the failed attempt must not count as an entry
    // already present.
    EXPECT_EQ(written(store.tryAddEntry(address(10, 0, 0, 5), "HOST5")), Outcome::Written);
    EXPECT_EQ(readAll(path), contents + "10.0.0.5    HOST5\n");
}

TEST_F(HostsFileStoreTest, ANameThatIsNotAHostNameIsRefused)
{
    const QByteArray contents = "127.0.0.1 localhost\n";
    ASSERT_TRUE(writeAll(path, contents));
    // Written as it stands, this name would add a second line that maps bank.example to 10.6.6.6.
    const Outcome outcome = written(store.tryAddEntry(address(10, 0, 0, 5), "evil\n10.6.6.6 bank.example"));
    EXPECT_EQ(outcome, Outcome::NameRefused);
    EXPECT_EQ(HostsFileStore::resultsLine(outcome),
              "\r\nName not added to hosts file: not a valid host name.");
    // A single label of 256 letters exceeds both DNS limits, 63 octets for a label and 255 for a
    // name.
    EXPECT_EQ(written(store.tryAddEntry(address(10, 0, 0, 5), QString(256, u'n'))), Outcome::NameRefused);
    EXPECT_EQ(readAll(path), contents);
}

TEST_F(HostsFileStoreTest, ReadTellsAnEmptyOrOverlargeFileApart)
{
    using Read = HostsFileStore::ReadResult::Outcome;
    ASSERT_TRUE(writeAll(path, ""));
    EXPECT_EQ(store.read().outcome, Read::Empty);

    ASSERT_TRUE(writeAll(path, "10.0.0.1 a"));
    const HostsFileStore::ReadResult read = store.read();
    EXPECT_EQ(read.outcome, Read::Read);
    EXPECT_EQ(read.contents, "10.0.0.1 a");

    // Sparse, so that it costs no disk.
    ASSERT_TRUE(QFile::resize(path, HostsFileStore::kMaxReadBytes + 1));
    EXPECT_EQ(store.read().outcome, Read::TooLarge);
    // The size limit applies to adding as well: nothing is appended to a file too large to read.
    EXPECT_EQ(written(store.tryAddEntry(address(10, 0, 0, 5), "host5")), Outcome::CouldNotOpen);
}

TEST(HostsFileStorePath, TheEnvironmentOverridesEtcHosts)
{
    const QByteArray saved = qgetenv("LANTERNA_HOSTS_FILE");
    qputenv("LANTERNA_HOSTS_FILE", "/tmp/elsewhere/hosts");
    // The variable is looked up at each call; a path remembered from here would fail the check
    // after qunsetenv.
    EXPECT_EQ(HostsFileStore::systemPath(), "/tmp/elsewhere/hosts");
    qunsetenv("LANTERNA_HOSTS_FILE");
    EXPECT_EQ(HostsFileStore::systemPath(), "/etc/hosts");
    qputenv("LANTERNA_HOSTS_FILE", saved);
}

} // namespace
