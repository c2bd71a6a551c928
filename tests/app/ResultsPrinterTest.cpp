/*
 * Prints sample texts into a PDF, lets pdftotext turn it back into words with positions, and
 * checks where header, text lines and page breaks land. The fixture does the round trip; the tests
 * compare word order and vertical distances, measured in the line height of the same printout. Tab
 * expansion needs no PDF and is tested without the fixture.
 */
#include "app/ResultsPrinter.h"
#include "app/FontDescription.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Word {
    QString text;
    double xMax;
    double yMax; // bottom of the word's box, a fixed distance below its baseline
};
using Page = QList<Word>;

// A fixed time makes the header known in advance: the five words Mon, 05 Feb 2024 13:04:05, which
// later tests skip by count.
const QDateTime kPrintTime(QDate(2024, 2, 5), QTime(13, 4, 5));

class ResultsPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; the printout cannot be read back";
    }

    // Prints `text` into a PDF and reads its words back, page by page.
    QList<Page> printAndRead(const QString& text)
    {
        const QString pdf = dir.filePath("print.pdf");
        {
            // The inner block destroys the writer before pdftotext opens the file, so the PDF is
            // complete by then.
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            // Points are also the unit of the boxes pdftotext reports, so xMax can be compared
            // with this edge directly.
            printableRight = writer.pageLayout().paintRect(QPageLayout::Point).right();
            EXPECT_TRUE(
                ResultsPrinter(FontDescription::defaults().toQFont(), kPrintTime).print(writer, text));
        }
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-bbox", pdf, "-"});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());

        QList<Page> pages;
        // Matches either a page start or a whole word, whose captures are xMax, yMax and text.
        // Escaped characters in the text are not decoded.
        static const QRegularExpression tag(
            R"re(<page |<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        for (auto it = tag.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(0) == "<page ")
                pages.append(Page{});
            else
                pages.last().append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
        }
        return pages;
    }

    QTemporaryDir dir;
    double printableRight = 0;
};

// Gives the first exact match as a pointer into the page, which must outlive it, or null if the
// word is absent.
const Word* findWord(const Page& page, const QString& text)
{
    for (const Word& word : page) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

} // namespace

// A tab always advances by at least one column: after 12345678 the text already stands on a stop,
// so the tab adds eight spaces. After 1234567 the first tab adds one and the second eight, nine in
// all.
TEST(ResultsPrinterTabs, ExpandsTabsToStopsOfEightCharacters)
{
    const struct {
        const char* line;
        const char* expanded;
    } cases[] = {
        {"a\tb", "a       b"},
        {"\tx", "        x"},
        {"12345678\ty", "12345678        y"},
        {"1234567\t\tz", "1234567         z"},
        {"none", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultsPrinter::expandTabs(c.line), c.expanded) << c.line;
}

TEST_F(ResultsPrinterTest, HeaderAtLineFourTextFromLineSix)
{
    const QList<Page> pages = printAndRead("first\r\nsecond\r\n");
    ASSERT_EQ(pages.size(), 1);
    const QStringList words = [&] {
        QStringList all;
        for (const Word& w : pages[0])
            all.append(w.text);
        return all;
    }();
    EXPECT_EQ(words, QStringList({"Mon,", "05", "Feb", "2024", "13:04:05", "first", "second"}));
    const double header = findWord(pages[0], "Mon,")->yMax;
    const double first = findWord(pages[0], "first")->yMax;
    const double lineHeight = findWord(pages[0], "second")->yMax - first;
    ASSERT_GT(lineHeight, 0);
    EXPECT_NEAR(first - header, 2 * lineHeight, 0.05 * lineHeight);
}

TEST_F(ResultsPrinterTest, BlankFirstLineLeavesLineSixEmpty)
{
    const QList<Page> pages = printAndRead("\r\nsecond\r\nthird");
    ASSERT_EQ(pages.size(), 1);
    const double header = findWord(pages[0], "Mon,")->yMax;
    const double second = findWord(pages[0], "second")->yMax;
    const double lineHeight = findWord(pages[0], "third")->yMax - second;
    EXPECT_NEAR(second - header, 3 * lineHeight, 0.05 * lineHeight);
}

TEST_F(ResultsPrinterTest, LaterPagesStartAtLineFour)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line%1\r\n").arg(i, 3, 10, QChar(u'0'));
    const QList<Page> pages = printAndRead(text);
    ASSERT_GE(pages.size(), 3);

    QStringList printed;
    for (const Page& page : pages) {
        for (const Word& word : page)
            printed.append(word.text);
    }
    printed.erase(printed.begin(), printed.begin() + 5); // the header
    ASSERT_EQ(printed.size(), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(printed[i], QStringLiteral("line%1").arg(i, 3, 10, QChar(u'0')));

    // Page one holds lines 6 to M, page two lines 4 to M: two more, and its first
    // line sits where the header was.
    EXPECT_EQ(pages[1].size(), pages[0].size() - 5 + 2);
    EXPECT_NEAR(pages[1].first().yMax, findWord(pages[0], "Mon,")->yMax, 0.5);
}

TEST_F(ResultsPrinterTest, LongLinesAreWrappedWhole)
{
    QString line;
    for (int i = 0; i < 300; ++i)
        line += QStringLiteral("%1").arg(i % 10) + QStringLiteral("123456789");
    const QList<Page> pages = printAndRead(line + "\r\nafter\r\n");
    ASSERT_EQ(pages.size(), 1);
    QString joined;
    // Skips the five header words in front and "after" at the end, hence size minus 6. The long
    // line has no spaces, so each wrapped piece reads back as one word and the pieces must join to
    // all 3000 characters.
    for (const Word& word : pages[0].mid(5, pages[0].size() - 6)) {
        joined += word.text;
        EXPECT_LE(word.xMax, printableRight);
    }
    EXPECT_EQ(joined, line);
    EXPECT_EQ(pages[0].last().text, "after");
}
