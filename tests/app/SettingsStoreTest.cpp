/*
 * Exercises SettingsStore against real files: what it reads from them, which bytes it leaves after
 * a write, and what happens when files are damaged, locked or cannot be written. The tests compare
 * whole file contents, because lines written by hand must survive. Two tests need a second process
 * and start this same test program again, with a filter that picks one disabled test. Parent and
 * child then share the settings path through environment variables and signal each other with
 * marker files in the settings folder.
 */
#include "app/SettingsStore.h"

#include "fixtures/EventLoopWait.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/TestFiles.h"
#include "support/FileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <climits>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Googletest builds a new fixture object for each test, so every test has its own temporary
// folder, which is removed with the object. The members are initialised in the order they stand:
// dir has to come before folder, and folder before path. The settings folder itself does not exist
// at the start of a test.
class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.path() + "/Corvane";
    QString path = folder + "/Lanterna 3.00.conf";

    // The settings file and its lock file, which stays so that its lock is always on one file.
    const QStringList storeFiles{"Lanterna 3.00.conf", "Lanterna 3.00.conf.lock"};

    QStringList filesBeside() const
    {
        // Folders are listed too, so a leftover one would show. QDir sorts the names, which is why
        // storeFiles has to stay in sorted order.
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

TEST_F(SettingsStoreTest, DefaultPathFollowsXdgConfigHome)
{
    // The test environment has to set XDG_CONFIG_HOME. Were it unset, the expected path would
    // begin at the root folder.
    EXPECT_EQ(SettingsStore::defaultFilePath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/Corvane/Lanterna 3.00.conf");
}

TEST_F(SettingsStoreTest, FreshStoreYieldsDefaultsAndFirstWriteCreatesTheFolder)
{
    SettingsStore store(path);
    EXPECT_EQ(store.readInt("Preferences", "SavePreviousEntries", 1), 1);
    EXPECT_EQ(store.readText("PingSetup", "lastQuery", "localhost"), "localhost");
    EXPECT_FALSE(QFileInfo::exists(folder)) << "reads must not create anything";

    store.writeInt("Preferences", "TTLOption", 0);
    store.writeText("Preferences", "path", "/home/u/.local/share/Lanterna/");
    store.writeInt("PingSetup", "Timeout", -5000);
    // Numbers are written bare and texts in quotes. Sections stand in the order of their first
    // write, with a blank line between them.
    EXPECT_EQ(readAll(path), "[Preferences]\n"
                             "TTLOption=0\n"
                             "path=\"/home/u/.local/share/Lanterna/\"\n"
                             "\n"
                             "[PingSetup]\n"
                             "Timeout=-5000\n");
    EXPECT_EQ(filesBeside(), storeFiles) << "no temporary file left behind";
    // The lock file carries no data; it exists just to be locked.
    EXPECT_EQ(readAll(path + ".lock"), "");
}

TEST_F(SettingsStoreTest, RewriteKeepsSpellingOrderCommentsAndUnknownEntries)
{
    ASSERT_TRUE(writeAll(path, "; written by hand\n"
                               "[PingSetup]\n"
                               "Timeout=1000\n"
                               "Future=\"kept\"\n"
                               "\n"
                               "# unknown section\n"
                               "[Unknown]\n"
                               "Odd = 12abc\n"));
    SettingsStore store(path);
    // Three kinds of write in one file. Timeout is found despite its case and replaced in place,
    // with the file's spelling kept. lastQuery is new, so it goes after the last entry of its
    // section, before the blank line and the comment that lead to the next one. Tip is a new
    // section and lands at the end.
    store.writeInt("pingsetup", "TIMEOUT", 2000);
    store.writeText("PINGSETUP", "lastQuery", "example.org");
    store.writeInt("Tip", "StartUp", 1);

    EXPECT_EQ(readAll(path), "; written by hand\n"
                             "[PingSetup]\n"
                             "Timeout=2000\n"
                             "Future=\"kept\"\n"
                             "lastQuery=\"example.org\"\n"
                             "\n"
                             "# unknown section\n"
                             "[Unknown]\n"
                             "Odd = 12abc\n"
                             "\n"
                             "[Tip]\n"
                             "StartUp=1\n");
    EXPECT_EQ(store.readInt("PINGSETUP", "timeout", 0), 2000);
    EXPECT_EQ(store.readText("pingSetup", "LASTQUERY", {}), "example.org");
}

TEST_F(SettingsStoreTest, ReadsAreTyped)
{
    ASSERT_TRUE(writeAll(path, "[S]\n"
                               "Int=42\n"
                               "Min=-2147483648\n"
                               "TooBig=2147483648\n"
                               "Junk=12abc\n"
                               "Plus=+5\n"
                               "Spaced = 7 \n"
                               "Number=\"42\"\n"
                               "Empty=\n"
                               "EmptyText=\"\"\n"
                               "Unclosed=\"abc\n"
                               "InnerQuote=\"a\"b\"\n"
                               "BadEscape=\"a\\qb\"\n"
                               "ShortHex=\"\\x4\"\n"));
    // As a number, a value must be bare decimal digits with an optional minus that fit an int:
    // 2147483648 is one above INT_MAX and gives the default, as do "+5" and the quoted 42. As a
    // text the same lines are still readable. If the quoted part holds something that is no
    // escape, such as \q or \x with one digit, it is taken literally.
    struct Case {
        const char* key;
        int expectedInt;
        const char* expectedText;
    };
    // A text is what stands after '=', without the blanks around it and
    // without one pair of enclosing quotes; only a missing key reads as the default.
    const Case cases[] = {
        {"Int", 42, "42"},
        {"Min", INT_MIN, "-2147483648"},
        {"TooBig", -1, "2147483648"},
        {"Junk", -1, "12abc"},
        {"Plus", -1, "+5"},
        {"Spaced", 7, "7"},
        {"Number", -1, "42"},
        {"Empty", -1, ""},
        {"EmptyText", -1, ""},
        {"Unclosed", -1, "\"abc"},
        {"InnerQuote", -1, "a\"b"},
        {"BadEscape", -1, "a\\qb"},
        {"ShortHex", -1, "\\x4"},
        {"Missing", -1, "default"},
    };
    SettingsStore store(path);
    for (const Case& c : cases) {
        EXPECT_EQ(store.readInt("S", c.key, -1), c.expectedInt) << c.key;
        EXPECT_EQ(store.readText("S", c.key, "default"), c.expectedText) << c.key;
    }

    // A malformed value is no damage: the file stays and keeps the value as it was.
    store.writeInt("S", "Int", 43);
    EXPECT_EQ(filesBeside(), storeFiles);
    EXPECT_TRUE(readAll(path).contains("\nJunk=12abc\n"));
    EXPECT_EQ(store.readInt("S", "Int", -1), 43);
}

TEST_F(SettingsStoreTest, TextsRoundTripThroughEscapes)
{
    // The last texts would be lost or misread without quotes: outer blanks would be trimmed, and a
    // leading semicolon would look like a comment. QChar(0) is appended separately because a
    // QString built from a C string ends at its first zero.
    const QString texts[] = {
        "",
        "plain",
        "say \"hi\"",
        "C:\\dir\\",
        "line one\r\nline two\ttabbed",
        QString("bell\x07 nul") + QChar(0) + "end\x7f",
        "Zürich – 東京 ☃ 😀",
        "  spaces kept  ",
        "; not a comment = [nor a section]",
    };
    {
        SettingsStore writer(path);
        for (int i = 0; i < int(std::size(texts)); ++i)
            writer.writeText("Texts", QString("T%1").arg(i), texts[i]);
    }
    // A second instance does the reading, so the texts have to come from the file and not from
    // what the writer may still hold in memory.
    SettingsStore reader(path);
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_EQ(reader.readText("Texts", QString("T%1").arg(i), "default"), texts[i]) << i;

    const QByteArray file = readAll(path);
    EXPECT_TRUE(file.contains("T2=\"say \\\"hi\\\"\"\n"));
    EXPECT_TRUE(file.contains("T3=\"C:\\\\dir\\\\\"\n"));
    EXPECT_TRUE(file.contains("T4=\"line one\\r\\nline two\\ttabbed\"\n"));
    // Control characters are written as \x with two upper-case digits, so the file holds no raw
    // zero byte, which would make it count as damaged. The reader must take exactly two digits:
    // after \x00 comes the "e" of "end", itself a hex digit.
    EXPECT_TRUE(file.contains("T5=\"bell\\x07 nul\\x00end\\x7F\"\n"));
    // Characters beyond ASCII stay readable as plain UTF-8.
    EXPECT_TRUE(file.contains(QString("T6=\"Zürich – 東京 ☃ 😀\"\n").toUtf8()));
}

TEST_F(SettingsStoreTest, EveryReadSeesTheLastWriteOfAnotherInstance)
{
    SettingsStore reader(path);
    SettingsStore writer(path);
    EXPECT_EQ(reader.readInt("PingSetup", "Timeout", 5000), 5000);
    // Values of one length keep the file's size, so only its identity or time tells
    // the versions apart, and they follow each other faster than file times tick.
    for (int i = 0; i < 100; ++i) {
        // The value flips between 1000 and 1001, so a reader that served the previous round's
        // content would fail at once.
        writer.writeInt("PingSetup", "Timeout", 1000 + i % 2);
        ASSERT_EQ(reader.readInt("pingsetup", "timeout", 0), 1000 + i % 2) << i;
        writer.writeText("PingSetup", "lastQuery", i % 2 ? "host-a" : "host-b");
        ASSERT_EQ(reader.readText("PingSetup", "lastQuery", {}), i % 2 ? "host-a" : "host-b") << i;
    }
    // Another program rewriting the file in place keeps even its inode.
    for (int i = 0; i < 100; ++i) {
        QFile file(path);
        // ReadWrite does not truncate. The two new lines are as long as the two they cover
        // ("Timeout=3000" for "Timeout=1001"), so the lastQuery line behind them stays whole and
        // the file remains well formed. A number with another count of digits would break that.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QString("[PingSetup]\nTimeout=%1\n").arg(3000 + i % 2).toUtf8());
        file.close();
        ASSERT_EQ(reader.readInt("PingSetup", "Timeout", 0), 3000 + i % 2) << i;
    }
}

// Parent and child run the same program, so both count with this one value.
constexpr int keysPerWriter = 200;

// Runs only as a child process of ConcurrentProcessesLoseNoWrite.
TEST(SettingsStoreChild, DISABLED_WriteKeys)
{
    const QString path = qEnvironmentVariable("LANTERNA_TEST_SETTINGS");
    const QString prefix = qEnvironmentVariable("LANTERNA_TEST_PREFIX");
    // Run by hand without the variables, the test stops here instead of writing somewhere
    // unintended.
    ASSERT_FALSE(path.isEmpty());
    const QString folder = QFileInfo(path).absolutePath();
    // Half of a start signal: the child reports that it is ready and then waits for "go", so the
    // time a process takes to start does not keep the two writers apart. The time limit ends a
    // child whose parent gave up.
    QFile(folder + "/ready-" + prefix).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(folder + "/go"); }, 20000));
    SettingsStore store(path);
    for (int i = 0; i < keysPerWriter; ++i)
        store.writeInt("Shared", prefix + QString::number(i), i);
}

TEST_F(SettingsStoreTest, ConcurrentProcessesLoseNoWrite)
{
    // The marker files are created before the first write, so the folder cannot be left for the
    // store to make.
    QDir().mkpath(folder);
    const QStringList prefixes{"A", "B"};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& prefix : prefixes) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LANTERNA_TEST_SETTINGS", path);
        // The prefix keeps the keys of the children apart (A0 to A199, B0 to B199). Neither
        // overwrites the other's keys, so a missing one means that a write was based on an
        // outdated copy of the file.
        environment.insert("LANTERNA_TEST_PREFIX", prefix);
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The DISABLED_ prefix keeps the child's test out of ordinary runs; the first argument
        // lets it run here and the filter leaves out the rest.
        child->start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=SettingsStoreChild.DISABLED_WriteKeys"});
        ASSERT_TRUE(child->waitForStarted());
        children.push_back(std::move(child));
    }
    // Both children start writing together.
    ASSERT_TRUE(waitUntil(
        [&] { return QFileInfo::exists(folder + "/ready-A") && QFileInfo::exists(folder + "/ready-B"); },
        20000));
    QFile(folder + "/go").open(QIODevice::WriteOnly);
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(60000));
        // A failed assertion in the child makes its exit code nonzero, and its captured output
        // then tells why.
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString();
    }

    SettingsStore store(path);
    int found = 0;
    for (const QString& prefix : prefixes) {
        for (int i = 0; i < keysPerWriter; ++i)
            found += store.readInt("Shared", prefix + QString::number(i), -1) == i;
    }
    // Each key read back with its own number adds one, so 400 is expected.
    EXPECT_EQ(found, 2 * keysPerWriter);
}

TEST_F(SettingsStoreTest, DamagedFileReadsAsEmptyAndIsKeptAside)
{
    // Two kinds of damage: bytes that are not valid UTF-8, and a zero byte. The second needs its
    // length given, 8 bytes of text, 4 control bytes and 7 more for " binary", as the constructor
    // would otherwise stop at the zero.
    const QByteArray damaged[] = {
        QByteArray("[A]\nX=5\n\xff\xfe broken UTF-8\n"),
        QByteArray("[A]\nX=5\n\0\x01\x02\x03 binary", 19),
    };
    for (const QByteArray& bytes : damaged) {
        // Starting from an empty folder leaves room for just one kept file, which the size check
        // below counts on.
        QDir(folder).removeRecursively();
        writeAll(path, bytes);
        SettingsStore store(path);
        // The line X=5 is intact, yet the default comes back: damage rejects the whole file, not
        // single lines.
        EXPECT_EQ(store.readInt("A", "X", 7), 7) << bytes.toStdString();
        EXPECT_EQ(readAll(path), bytes) << "reads leave the file alone";

        store.writeInt("New", "K", 1);
        // The write starts from an empty file, so nothing of section A is carried over; the old
        // bytes live on in the file kept aside.
        EXPECT_EQ(readAll(path), "[New]\nK=1\n");
        const QStringList aside = QDir(folder).entryList({"Lanterna 3.00.conf.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << bytes.toStdString();
        EXPECT_TRUE(
            QRegularExpression("^Lanterna 3\\.00\\.conf\\.damaged-\\d{8}-\\d{6}$").match(aside[0]).hasMatch())
            << aside[0].toStdString();
        EXPECT_EQ(readAll(folder + "/" + aside[0]), bytes);
        EXPECT_EQ(store.readInt("New", "K", 0), 1);
    }
}

TEST_F(SettingsStoreTest, ForeignLinesAreKeptAndSkipped)
{
    struct Case {
        const char* file;
        const char* afterWrite; // after A/Y=1 is written
    };
    // Y=1 goes directly after the last real entry of [A], thus before a foreign line that follows.
    // "[A" and "[]" open no section, so the Y=6 below them belongs to none, and neither does one
    // above the first header. A control character makes a line foreign as well. In the last case
    // the final line has no line feed and gains one.
    const Case cases[] = {
        {"[A]\nX=5\nthis is no setting\n", "[A]\nX=5\nY=1\nthis is no setting\n"},
        {"Y=6\n[A]\nX=5\n", "Y=6\n[A]\nX=5\nY=1\n"},
        {"[A\nY=6\n[A]\nX=5\n", "[A\nY=6\n[A]\nX=5\nY=1\n"},
        {"[]\nY=6\n[A]\nX=5\n", "[]\nY=6\n[A]\nX=5\nY=1\n"},
        {"[A]\nX=5\n=6\n", "[A]\nX=5\nY=1\n=6\n"},
        {"[A]\nX=5\nbell\x07 Y=6\n", "[A]\nX=5\nY=1\nbell\x07 Y=6\n"},
        // A file of CR LF lines keeps them, and gets its new lines so too.
        {" [ A ] \r\nX=5\r\n", " [ A ] \r\nX=5\r\nY=1\r\n"},
        // The CR of the line's own text stays, so the line stays foreign.
        {"[A]\nX=5\nY=6\r\r\n", "[A]\nX=5\nY=1\nY=6\r\r\n"},
        {"[A]\nX=5\n\r\r", "[A]\nX=5\nY=1\n\r\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(writeAll(path, c.file));
        SettingsStore store(path);
        EXPECT_EQ(store.readInt("A", "X", 7), 5);
        EXPECT_EQ(store.readInt("A", "Y", 7), 7) << "a foreign line is never read";

        store.writeInt("A", "Y", 1);
        EXPECT_EQ(readAll(path), c.afterWrite);
        // A foreign line is a matter of that line alone, unlike the damage that moves the whole
        // file away.
        EXPECT_EQ(filesBeside(), storeFiles) << "no file is kept aside as damaged";
        EXPECT_EQ(store.readInt("A", "Y", 7), 1);
    }
}

TEST_F(SettingsStoreTest, HandWrittenTextsAreReadAndTheirLinesKeptByteForByte)
{
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        QString text;
        // Tells which line ends the lines added by the test are expected to have.
        bool crLf = false;
    };
    // The two fonts cases share a file in which one key begins with the other's whole name, so a
    // match on the start of a line would return the wrong value. In the last case a byte order
    // mark stands before the header: it must not hide section S, and it has to survive the write.
    const Case cases[] = {
        {"[fonts]\ndisplayFontName=Nimbus Mono PS\ndisplay=-13,0,0,0,400,0,0,0,0,3,2,1,49,10\n", "fonts",
         "displayFontName", "Nimbus Mono PS"},
        {"[fonts]\ndisplayFontName=Nimbus Mono PS\ndisplay=-13,0,0,0,400,0,0,0,0,3,2,1,49,10\n", "fonts",
         "display", "-13,0,0,0,400,0,0,0,0,3,2,1,49,10"},
        {"[S]\n  Name =  spaced value \t\n", "S", "Name", "spaced value"},
        {"[S]\nName=\n", "S", "Name", ""},
        {"[S]\nOpen=\"abc\n", "S", "Open", "\"abc"},
        // Quotes by hand around backslashes or quotes that are no escapes.
        {"[S]\nPath=\"C:\\Program Files\\x\"\n", "S", "Path", "C:\\Program Files\\x"},
        {"[S]\nSay=\"a \"word\" here\"\n", "S", "Say", "a \"word\" here"},
        // The escapes the program writes are still undone.
        {"[S]\nTab=\"one\\ttwo\"\n", "S", "Tab", "one\ttwo"},
        {"[S]\r\nName=Value\r\n; note\r\n", "S", "Name", "Value", true},
        {"\xEF\xBB\xBF[S]\r\nName=Value\r\n", "S", "Name", "Value", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(writeAll(path, c.file));
        SettingsStore store(path);
        EXPECT_EQ(store.readText(c.section, c.key, "default"), c.text);

        // Another key's write adds its own lines only.
        store.writeInt("Tip", "StartUp", 1);
        const QByteArray after =
            QByteArray(c.file) + (c.crLf ? "\r\n[Tip]\r\nStartUp=1\r\n" : "\n[Tip]\nStartUp=1\n");
        EXPECT_EQ(readAll(path), after);
        // Writing the value the line already reads as leaves it as the user wrote it.
        store.writeText(c.section, c.key, c.text);
        EXPECT_EQ(readAll(path), after);
        EXPECT_EQ(store.readText(c.section, c.key, "default"), c.text);
    }

    // A new value replaces the line, keeping the key's spelling and the line's end.
    ASSERT_TRUE(writeAll(path, "[S]\r\n  name = old \r\nOther = 1\r\n"));
    SettingsStore store(path);
    store.writeText("S", "Name", "new");
    store.writeInt("S", "Other", 1);
    // The replaced line loses its indent and the blanks around "=", and gains quotes. Other
    // already held 1, so its line keeps its blanks.
    EXPECT_EQ(readAll(path), "[S]\r\nname=\"new\"\r\nOther = 1\r\n");
}

TEST_F(SettingsStoreTest, WritingAStoredValueAgainLeavesTheFileAlone)
{
    SettingsStore store(path);
    store.writeInt("PingSetup", "Timeout", 1000);
    store.writeText("PingSetup", "lastQuery", "example.org");
    // Every real write puts a new file in place, so the inode tells whether one happened.
    const auto inode = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const auto written = inode();

    store.writeInt("pingsetup", "TIMEOUT", 1000);
    store.writeText("PingSetup", "lastQuery", "example.org");
    EXPECT_EQ(inode(), written);

    // Such a write still ends an override of the value for this run.
    store.setOverride("PingSetup", "Timeout", "15");
    store.writeInt("PingSetup", "Timeout", 1000);
    EXPECT_EQ(store.readInt("PingSetup", "Timeout", 0), 1000);
    EXPECT_EQ(inode(), written);

    store.writeText("PingSetup", "lastQuery", "example.net");
    // One real write lies between the two readings. The new file is made while the old one still
    // exists, so their inodes must differ; after several writes a file system may hand out an old
    // number again.
    EXPECT_NE(inode(), written);
    EXPECT_EQ(store.readText("PingSetup", "lastQuery", {}), "example.net");
}

// Runs only as a child process of KilledLockHolderDelaysNoWrite: takes the
// store's lock, says so, and holds it until it is killed.
TEST(SettingsStoreChild, DISABLED_HoldLock)
{
    const QString path = qEnvironmentVariable("LANTERNA_TEST_SETTINGS");
    ASSERT_FALSE(path.isEmpty());
    const FileLock lock(path + ".lock");
    ASSERT_TRUE(lock.locked()) << lock.errorText().toStdString();
    // The marker comes after the lock is taken, so once the parent sees it the lock is known to be
    // held.
    QFile(QFileInfo(path).absolutePath() + "/locked").open(QIODevice::WriteOnly);
    // Long enough to be killed while holding the lock, yet bounded in case the parent is gone.
    QThread::sleep(30);
}

TEST_F(SettingsStoreTest, KilledLockHolderDelaysNoWrite)
{
    QDir().mkpath(folder);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANTERNA_TEST_SETTINGS", path);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=SettingsStoreChild.DISABLED_HoldLock"});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(folder + "/locked"); }, 20000));
    // The kill gives the child no chance to run the destructor of its FileLock, so the lock file
    // stays behind and the release is left to the system.
    child.kill();
    // The child has to be gone before the clock starts, or its last moments would count against
    // the write.
    ASSERT_TRUE(child.waitForFinished(5000));

    SettingsStore store(path);
    QElapsedTimer elapsed;
    elapsed.start();
    store.writeInt("PingSetup", "Timeout", 1000);
    // A store that took the leftover lock file itself for a held lock would wait or give up here.
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_EQ(store.readInt("PingSetup", "Timeout", 0), 1000);
}

TEST_F(SettingsStoreTest, FailedWriteLeavesTheOldFileIntact)
{
    const QByteArray old = "[PingSetup]\nTimeout=1000\n";
    ASSERT_TRUE(writeAll(path, old));
    SettingsStore store(path);

    {
        // The first result is 25 bytes long and fits. The 300 characters of the second take the
        // file to 338 bytes, past the limit. The block ends the limit's life before the checks
        // run.
        FileSizeLimit limit(256);
        store.writeInt("PingSetup", "Timeout", 2000);
        store.writeText("PingSetup", "lastQuery", QString(300, 'x'));
    }

    EXPECT_EQ(readAll(path), "[PingSetup]\nTimeout=2000\n") << "the small write went through";
    // The failed text reads as the default, so the store does not hold on to a value that never
    // reached the file.
    EXPECT_EQ(store.readText("PingSetup", "lastQuery", "none"), "none");
    EXPECT_EQ(filesBeside(), storeFiles) << "no partial file left behind";
}

TEST_F(SettingsStoreTest, WriteBelowARegularFileIsIgnored)
{
    const QString plainFile = dir.path() + "/plain";
    ASSERT_TRUE(writeAll(plainFile, "not a folder"));
    // A regular file stands where a folder is needed, so the folder cannot be created. The write
    // has to fail quietly, and the read after it gives the default.
    SettingsStore store(plainFile + "/Corvane/Lanterna 3.00.conf");
    store.writeInt("PingSetup", "Timeout", 2000);
    EXPECT_EQ(store.readInt("PingSetup", "Timeout", 5000), 5000);
    EXPECT_EQ(readAll(plainFile), "not a folder");
}

TEST_F(SettingsStoreTest, OverridesHoldForTheRunAndYieldToALaterWrite)
{
    ASSERT_TRUE(writeAll(path, "[PingSetup]\nTimeout=1000\n"));
    SettingsStore store(path);
    store.setOverride("PingSetup", "Timeout", "15");
    store.setOverride("PingSetup", "lastQuery", "override.example");
    store.setOverride("TraceSetup", "MaxHops", "many");

    EXPECT_EQ(store.readInt("pingsetup", "TIMEOUT", 0), 15);
    EXPECT_EQ(store.readText("PingSetup", "Timeout", {}), "15");
    EXPECT_EQ(store.readText("PingSetup", "lastQuery", {}), "override.example");
    // An override is typed like a stored value: "many" is no number, so readInt falls back to its
    // default, while readText returns it.
    EXPECT_EQ(store.readInt("TraceSetup", "MaxHops", 30), 30);
    EXPECT_EQ(store.readText("TraceSetup", "MaxHops", {}), "many");
    EXPECT_EQ(readAll(path), "[PingSetup]\nTimeout=1000\n") << "overrides are never written";

    store.writeInt("PINGSETUP", "timeout", 2000);
    EXPECT_EQ(store.readInt("PingSetup", "Timeout", 0), 2000);
    // A write ends the override of its own key and no other. The file then gains the new Timeout
    // but no lastQuery line, since that value exists for this run alone.
    EXPECT_EQ(store.readText("PingSetup", "lastQuery", {}), "override.example");
    EXPECT_EQ(readAll(path), "[PingSetup]\nTimeout=2000\n");
}

} // namespace
