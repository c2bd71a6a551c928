/*
 * Exercises the support library's free functions: the Internet checksum, line-end conversion,
 * history and log files, saving results and copying to the clipboard. The pure functions run over
 * tables of input and expected bytes, while the file functions run in SupportFiles, whose
 * temporary folder is new for every test. Write failures come from two sources: a path whose
 * parent is a regular file, and a FileSizeLimit that stops a write part way. After a failed write
 * to an existing file the test reads it back, since the old contents must survive unchanged.
 */
#include "support/SupportLibrary.h"

#include "fixtures/FileSizeLimit.h"
#include "fixtures/RecordingView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The checksum as it lands in a header: its two bytes in memory order.
std::array<std::uint8_t, 2> storedChecksum(const Bytes& data)
{
    // Word storage as a packet buffer has it; the byte after an odd end is
    // deliberately not zero, so that only the checksum's own padding counts.
    std::vector<std::uint16_t> words(data.size() / 2 + 1, 0xABAB);
    // An empty vector's data() may be null, which memcpy must never get.
    if (!data.empty())
        std::memcpy(words.data(), data.data(), data.size());
    // The length is in bytes, not words, so an odd size reaches in_cksum() and its last byte is
    // padded there.
    const std::uint16_t sum = in_cksum(words.data(), int(data.size()));
    std::array<std::uint8_t, 2> stored;
    // Copying the raw bytes keeps memory order, so the expected pairs hold on little-endian and
    // big-endian hosts without a swap.
    std::memcpy(stored.data(), &sum, sizeof sum);
    return stored;
}

struct ChecksumCase {
    const char* name;
    Bytes data;
    std::array<std::uint8_t, 2> expected;
};

TEST(InCksum, KnownVectors)
{
    // The sum is folded to 16 bits and then inverted. For the RFC example 0001+f203+f4f5+f6f7 =
    // 2ddf0, folded ddf0+2 = ddf2, inverted 220d. An odd last byte is a high half: 0102+0300 =
    // 0402 gives fbfd. The 70000 words of ffff add up to 4587450000, more than 32 bits hold, so
    // carries must not be lost there either.
    const ChecksumCase cases[] = {
        {"RFC 1071 example", {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7}, {0x22, 0x0d}},
        {"empty", {}, {0xff, 0xff}},
        {"all zero", Bytes(64, 0), {0xff, 0xff}},
        {"single byte is the high half", {0x01}, {0xfe, 0xff}},
        {"odd length", {0x01, 0x02, 0x03}, {0xfb, 0xfd}},
        {"odd RFC 1071 prefix", {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6}, {0x23, 0x04}},
        {"all ones sum to zero", {0xff, 0xff, 0xff, 0xff}, {0x00, 0x00}},
        {"carry wraps around", {0xff, 0xff, 0x00, 0x01}, {0xff, 0xfe}},
        {"carries of many words", Bytes(2 * 70000, 0xff), {0x00, 0x00}},
        {"ICMP echo request",
         {0x08, 0x00, 0x00, 0x00, 0x12, 0x34, 0x00, 0x01, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'},
         {0x54, 0x35}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storedChecksum(c.data), c.expected);
    }
}

TEST(InCksum, StoredChecksumVerifiesToZero)
{
    // Length 7 makes a 15-byte packet, so the check also covers a sum with a padded last byte.
    for (const int dataLength : {0, 7, 48}) {
        SCOPED_TRACE(dataLength);
        Bytes packet = {0x08, 0x00, 0x00, 0x00, 0xbe, 0xef, 0xbe, 0xef};
        for (int i = 0; i < dataLength; ++i)
            packet.push_back(std::uint8_t(i * 37 + 11));
        // Bytes 2 and 3 are still zero here. Once they hold the inverted sum, the whole packet
        // adds up to ffff, whose inverse is zero.
        const auto sum = storedChecksum(packet);
        packet[2] = sum[0];
        packet[3] = sum[1];
        EXPECT_EQ(storedChecksum(packet), (std::array<std::uint8_t, 2>{0, 0}));
    }
}

TEST(CleanupUNIXText, ConvertsLineEndsAndDropsNul)
{
    // A CR directly followed by LF is one line end, and any other CR or LF is one by itself:
    // "\r\r\n" gives two and "\n\r" also gives two. A NUL vanishes before pairs are matched, so CR
    // NUL LF is still one. Inputs with a NUL need an explicit length, as a plain literal would
    // stop there.
    const struct {
        QByteArray input;
        QByteArray expected;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"\n\n\n", "\r\n\r\n\r\n"},
        {"\r\r", "\r\n\r\n"},
        {"\n\r", "\r\n\r\n"},
        {"\r\r\n", "\r\n\r\n"},
        {"\r\n\n", "\r\n\r\n"},
        {"end\r", "end\r\n"},
        {QByteArray("a\0b\0", 4), "ab"},
        {QByteArray("\r\0\n", 3), "\r\n"},
        {"\xe4\xf6\xfc\x7f\t", "\xe4\xf6\xfc\x7f\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toHex().toStdString());
        EXPECT_EQ(CleanupUNIXText(c.input), c.expected);
    }
}

TEST(CleanupUNIXText, CarriesACRLFSplitBetweenPieces)
{
    // A CR at the end of a piece is converted at once, and the flag makes the next piece skip a
    // leading LF. In "a\r" then "\nb" the first call already yields "a\r\n", so the second adds
    // only "b". An empty or NUL-only piece must leave the flag set, because the LF may still
    // follow.
    const struct {
        QByteArray first, second;
        QByteArray expected; // both pieces converted
        bool afterCR;        // after the second
    } cases[] = {
        {"a\r", "\nb", "a\r\nb", false},
        {"a\r", QByteArray("\0\nb", 3), "a\r\nb", false},
        {"a\r", "\rb", "a\r\n\r\nb", false},
        {"a\n", "\nb", "a\r\n\r\nb", false},
        {"a\r", "", "a\r\n", true},
        {"a", "b\r", "ab\r\n", true},
        {"a\r", QByteArray("\0", 1), "a\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.first.toHex() + " " + c.second.toHex()).toStdString());
        // The flag starts false, as at the beginning of a stream, and both calls must share the
        // same variable.
        bool afterCR = false;
        QByteArray converted = CleanupUNIXText(c.first, &afterCR);
        converted += CleanupUNIXText(c.second, &afterCR);
        EXPECT_EQ(converted, c.expected);
        EXPECT_EQ(afterCR, c.afterCR);
    }
}

class SupportFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    static QByteArray read(const QString& filePath)
    {
        // A file that cannot be opened reads as empty, so tests that care about the difference
        // check QFile::exists() as well.
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString& filePath, const QByteArray& contents)
    {
        QFile file(filePath);
        // A fatal assertion leaves only this helper, and it compiles only in a function that
        // returns void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // What SaveToDisk() told its continuation; nullopt while it has not answered.
    static std::optional<bool> save(PageView& view, const QString& caption, const QString& text)
    {
        std::optional<bool> saved;
        // The continuation writes to a local by reference, so it must run before SaveToDisk()
        // returns; the view has to answer at once.
        SaveToDisk(view, caption, text, [&saved](bool ok) { saved = ok; });
        return saved;
    }
    // A path that cannot be created: its parent folder is a regular file.
    QString unwritablePath()
    {
        // Leaves a file named "plain" in the test's folder, which a later folder listing has to
        // expect.
        write(path("plain"), "x");
        return path("plain/ping.dat");
    }

private:
    QTemporaryDir dir_;
};

TEST_F(SupportFiles, HistoryKeepsNewestHundredOldestFirst)
{
    const QString file = path("ping.dat");
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(AddToDiskMRUList(file, QStringLiteral("host%1\r\n").arg(i), true));

    QByteArray expected;
    // With 150 additions and room for 100, host0 to host49 have been pushed out.
    for (int i = 50; i < 150; ++i)
        expected += "host" + QByteArray::number(i) + "\r\n";
    EXPECT_EQ(read(file), expected);
}

TEST_F(SupportFiles, HistoryKeepsOtherLinesDropsBlankOnesAndCompletesLineEnds)
{
    const QString file = path("whois.dat");
    // Lines as another tool may leave them: a stray CR inside, blank lines (also one
    // with nothing before its CR), bytes that are not UTF-8, a last line without its end.
    write(file, "abc\rxyz\r\n\r\n\n\rjunk\r\ncaf\xe9\r\nold");
    ASSERT_TRUE(AddToDiskMRUList(file, QString::fromUtf8("m\xc3\xbcller"), true));
    // A line ends at LF, so the CR inside "abc\rxyz" stays. "\rjunk" counts as blank because
    // nothing precedes its first CR. The lone byte e9 passes through unchanged, which a round trip
    // through QString would not allow, and both "old" and the new entry gain a line end.
    EXPECT_EQ(read(file), "abc\rxyz\r\ncaf\xe9\r\nold\r\nm\xc3\xbcller\r\n");
}

TEST_F(SupportFiles, HistoryTrimsToTheNewestHundredEntriesNotLines)
{
    const QString file = path("finger.dat");
    QByteArray old;
    // The blank lines bring the file to 200 lines but only 100 entries. The new one makes 101, so
    // just old0 may go; trimming by lines would lose about half of them.
    for (int i = 0; i < 100; ++i)
        old += "old" + QByteArray::number(i) + "\r\n\r\n";
    write(file, old);
    ASSERT_TRUE(AddToDiskMRUList(file, "new\r\n", true));

    QByteArray expected;
    for (int i = 1; i < 100; ++i)
        expected += "old" + QByteArray::number(i) + "\r\n";
    EXPECT_EQ(read(file), expected + "new\r\n");
}

TEST_F(SupportFiles, HistoryFromConcurrentInstancesKeepsEveryEntry)
{
    // Separate processes, as two instances of the program are, each adding its
    // own entries to the same file as fast as it can.
    constexpr int kWriters = 4;
    constexpr int kEntriesEach = 20; // all fit: nothing is trimmed
    const QString file = path("ping.dat");
    const auto entry = [](int writer, int n) { return QStringLiteral("w%1-e%2").arg(writer).arg(n); };
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The call stands left of && below, so the remaining entries are still added after one
            // has failed.
            bool ok = true;
            for (int n = 0; n < kEntriesEach; ++n)
                ok = AddToDiskMRUList(file, entry(w, n) + "\r\n", true) && ok;
            // Leaving with _exit() skips destructors and the rest of the test run in the child;
            // otherwise it would go on as a second test runner and could delete the folder that
            // the other writers use.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // One deadline covers all children together, so the wait stays near 30 seconds however many of
    // them hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (const pid_t child : children) {
        int status = -1;
        while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Signal 0 only asks whether the process exists. A reaped child is gone, so success means
        // the loop ended at the deadline, and the child must be killed and reaped before its
        // status is read.
        if (kill(child, 0) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "a writer did not finish in time";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const QStringList lines = QString::fromUtf8(read(file)).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), kWriters * kEntriesEach);
    for (int w = 0; w < kWriters; ++w) {
        qsizetype previous = -1; // each writer's entries stay in the order it added them
        for (int n = 0; n < kEntriesEach; ++n) {
            // A missing entry gives -1, which is not greater than the initial -1 or a later
            // position, so this check catches lost entries as well as reordered ones.
            const qsizetype at = lines.indexOf(entry(w, n));
            EXPECT_GT(at, previous) << entry(w, n).toStdString();
            previous = at;
        }
    }
}

TEST_F(SupportFiles, HistoryOffStoresNothing)
{
    const QString missing = path("finger.dat");
    // With history off the call still reports success, since storing nothing is what was asked.
    EXPECT_TRUE(AddToDiskMRUList(missing, "host\r\n", false));
    EXPECT_FALSE(QFile::exists(missing));

    const QString existing = path("echo.dat");
    write(existing, "one\r\n");
    EXPECT_TRUE(AddToDiskMRUList(existing, "two\r\n", false));
    EXPECT_EQ(read(existing), "one\r\n");
}

TEST_F(SupportFiles, HistoryWriteFailureReturnsFalseAndKeepsOldFile)
{
    EXPECT_FALSE(AddToDiskMRUList(unwritablePath(), "host\r\n", true));

    const QString file = path("trace.dat");
    // The old file is 26 * 40 = 1040 bytes and the limit below is 520, so a full rewrite cannot
    // fit. The equal lines have to stay separate entries, as merged they would fit.
    const QByteArray old = QByteArray("a-long-host-name.example\r\n").repeated(40);
    write(file, old);
    {
        FileSizeLimit limit(old.size() / 2);
        EXPECT_FALSE(AddToDiskMRUList(file, "new\r\n", true));
    }
    EXPECT_EQ(read(file), old);
    // "plain" comes from unwritablePath() and the lock file is meant to stay. A temporary file
    // left by the failed rewrite would show up here.
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), QStringList({"plain", "trace.dat", "trace.dat.lock"})); // no leftovers
}

TEST_F(SupportFiles, LogAppendsExactTextAndCreatesFile)
{
    const QString file = path("dx.log");
    EXPECT_TRUE(LogToFile(file, "first\r\n"));
    // No line end is added between entries, so callers supply their own.
    EXPECT_TRUE(LogToFile(file, "second"));
    EXPECT_TRUE(LogToFile(file, QString::fromUtf8(" \xc3\xa9")));
    EXPECT_EQ(read(file), "first\r\nsecond \xc3\xa9");

    EXPECT_FALSE(LogToFile(unwritablePath(), "text"));
    // The file holds 16 bytes, so the limit is 18 and the 21-byte entry can be written only in
    // part.
    FileSizeLimit limit(read(file).size() + 2);
    EXPECT_FALSE(LogToFile(file, "longer than the limit"));
}

TEST_F(SupportFiles, LogCutsAFailedAppendBackSoTheNextEntryStartsClean)
{
    // The old text has no line end of its own, so stray bytes of a failed entry would run straight
    // into the next one.
    const QByteArray old = "\r\n\r\n\t\t***\r\nSun, 05 Mar 2023 14:07:09 no rcvd packets - 100% loss";
    const struct {
        const char* name;
        rlim_t room; // bytes the disk still takes after the old contents
    } cases[] = {
        {"part of the entry fits", 7},
        {"none of it fits", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("autoping.log");
        write(file, old);
        {
            FileSizeLimit limit(old.size() + c.room);
            EXPECT_FALSE(LogToFile(file, "\r\n\r\n\t\t***\r\nSun, 05 Mar 2023 14:08:09\r\n"));
        }
        EXPECT_EQ(read(file), old);
        EXPECT_TRUE(LogToFile(file, " next"));
        EXPECT_EQ(read(file), old + " next");
    }
}

TEST_F(SupportFiles, SaveWritesTextExactlyOverOldFile)
{
    RecordingView view;
    view.saveFileName = path("results.txt");
    // The old file is longer than the new text, so a save that did not replace all of it would
    // leave a tail of x.
    write(view.saveFileName, QByteArray(1000, 'x'));
    const QString text = QString::fromUtf8("Reply from 127.0.0.1\r\n\xc3\x84nde\r\n\r\nlast");

    // The comparison is with an optional, so it also fails if the continuation was never called.
    EXPECT_EQ(save(view, "Ping", text), true);
    EXPECT_EQ(read(view.saveFileName), text.toUtf8());
    EXPECT_EQ(view.saveCaptions, QStringList({"Ping"}));
    EXPECT_TRUE(view.messageBoxes.isEmpty());
}

TEST_F(SupportFiles, SaveCancelledIsSilent)
{
    RecordingView view;
    // No file name is set on the view, which stands for a cancelled dialog. The single recorded
    // call then shows that no message box followed.
    EXPECT_EQ(save(view, "Whois", "text"), false);
    EXPECT_EQ(view.calls, QStringList({"askSaveFileName [Whois]"}));
}

TEST_F(SupportFiles, SaveFailureIsReportedAndKeepsOldFile)
{
    const QByteArray old(1000, 'x');
    write(path("full.txt"), old);
    // The first row fails on its path alone, with no size limit. The second can be opened, but 100
    // bytes do not fit into 10.
    const struct {
        const char* name;
        QString file;
        rlim_t sizeLimit;
    } cases[] = {
        {"parent is a file", unwritablePath(), RLIM_INFINITY},
        {"short write", path("full.txt"), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        view.saveFileName = c.file;
        {
            FileSizeLimit limit(c.sizeLimit);
            EXPECT_EQ(save(view, "TraceRoute", QString(100, u'y')), false);
        }
        ASSERT_EQ(view.messageBoxes.size(), 1);
        const auto& box = view.messageBoxes.front();
        const QString head = "Error: Cannot write file " + c.file + ":\n";
        EXPECT_TRUE(box.text.startsWith(head)) << box.text.toStdString();
        // The reason's wording depends on the system, so the test only asks that some text follows
        // the fixed head.
        EXPECT_GT(box.text.size(), head.size()) << "names the reason";
        EXPECT_EQ(box.caption, "TraceRoute");
        EXPECT_EQ(box.icon, PageView::Icon::Stop);
    }
    EXPECT_EQ(read(path("full.txt")), old);
}

TEST(SupportLibrary, ClipboardSystemCodeAndVersion)
{
    RecordingView view;
    CopyTextToClipboard(view, "a\r\nb");
    EXPECT_EQ(view.clipboardHistory, QStringList({"a\r\nb"}));

    EXPECT_EQ(IDOperatingSystem(), kOsCodeClockNeedsPrivileges);
    EXPECT_EQ(GetDUDEVERE_DLLVersion(), QStringLiteral("Lanterna support library " LANTERNA_VERSION));
}

} // namespace
