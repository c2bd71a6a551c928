// The records of the Get URL page against nginx: every reply of a redirect
// chain, the page as shown or the file saved, and the refusals.
#include "services/CGetURL.h"
#include "services/ServicePageHarness.h"

#include "fixtures/JsonLines.h"
#include "fixtures/WebLab.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Records = std::vector<QJsonObject>;

class GetUrlRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString reason;
        if (!WebLab::available(&reason))
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(lab.startNginx(&reason)) << reason.toStdString();
        h.page->attachResultSink(&sink);
    }
    Records of(const QString& type) const { return ofType(sink.results, type); }
    QStringList types() const
    {
        QStringList types;
        for (const QJsonObject& record : sink.results)
            types << record.value("type").toString();
        return types;
    }

    WebLab lab;
    ServicePageHarness<CGetURL> h;
    RecordingResultSink sink;
};

} // namespace

TEST_F(GetUrlRecordsTest, EachReplyOfARedirectChainIsAResponseAsTheFullTextShowsIt)
{
    h.page->setFollowRedirects(true);
    ASSERT_TRUE(h.run(lab.url("/hop"), 10000));
    EXPECT_EQ(types(), (QStringList{"response", "response", "response", "page"}));
    const Records responses = of("response");
    ASSERT_EQ(responses.size(), 3u);

    const QString full = h.page->fullText();
    qsizetype from = 0;
    for (const QJsonObject& response : responses) {
        // The status line and every field, in the reply's own header block.
        const QString statusLine = QString("HTTP/1.1 %1 %2\r\n")
                                       .arg(response.value("status_code").toInt())
                                       .arg(response.value("status_text").toString());
        const qsizetype block = full.indexOf(statusLine, from);
        ASSERT_GE(block, 0) << statusLine.toStdString() << full.toStdString();
        const qsizetype blockEnd = full.indexOf("\r\n\r\n", block);
        const QString shown = full.mid(block, blockEnd + 2 - block);
        const QJsonArray headers = response.value("headers").toArray();
        EXPECT_GE(headers.size(), 3);
        for (const QJsonValue& header : headers) {
            const QString line = header["name"].toString() + ": " + header["value"].toString() + "\r\n";
            EXPECT_TRUE(shown.contains(line)) << line.toStdString() << shown.toStdString();
        }
        from = blockEnd;
    }
    EXPECT_EQ(responses[0].value("status_code").toInt(), 302);
    EXPECT_EQ(responses[0].value("url").toString(), lab.url("/hop"));
    EXPECT_EQ(responses[0].value("redirect").toString(), lab.url("/old"));
    EXPECT_EQ(responses[1].value("url").toString(), lab.url("/old"));
    EXPECT_EQ(responses[1].value("redirect").toString(), lab.url("/new/"));
    EXPECT_EQ(responses[2].value("url").toString(), lab.url("/new/"));
    EXPECT_EQ(responses[2].value("status_text").toString(), "OK");
    EXPECT_FALSE(responses[2].contains("redirect"));

    EXPECT_EQ(of("page").at(0).value("text").toString(), h.page->resultsText());
    EXPECT_EQ(h.page->resultsText(), "  moved here  ");
    const QJsonObject summary = h.page->resultSummary();
    EXPECT_EQ(summary.value("bytes_received").toInteger(), h.page->byteCount());
    EXPECT_TRUE(h.statuses().contains(QString("%1 bytes read.").arg(h.page->byteCount())));
    EXPECT_EQ(summary.value("redirects").toInt(), 2);
    EXPECT_EQ(summary.value("url").toString(), lab.url("/new/"));
}

TEST_F(GetUrlRecordsTest, ASavedBodyIsAFileRecordInsteadOfThePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.html");
    h.page->setOutputFile(path);
    ASSERT_TRUE(h.run(lab.url("/new/")));
    EXPECT_EQ(types(), (QStringList{"response", "file"}));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const Records files = of("file");
    EXPECT_EQ(files[0].value("file").toString(), path);
    EXPECT_EQ(files[0].value("bytes_written").toInteger(), saved.size());
    const QJsonObject summary = h.page->resultSummary();
    EXPECT_EQ(summary.value("file").toString(), path);
    EXPECT_EQ(summary.value("bytes_written").toInteger(), saved.size());
    EXPECT_GT(summary.value("bytes_received").toInteger(), saved.size()) << "the header came too";
}

TEST_F(GetUrlRecordsTest, RefusalsAreErrorsWithTheTextsOfTheirMessageBoxes)
{
    h.page->setFollowRedirects(true);
    ASSERT_TRUE(h.run("ftp://127.0.0.1/"));
    // A loop shows the reply as it came, after its refusal.
    ASSERT_TRUE(h.run(lab.url("/loop"), 10000));
    EXPECT_EQ(types(), (QStringList{"error", "error", "response", "page"}));
    ASSERT_EQ(h.view.messageBoxes.size(), 2);
    const Records errors = of("error");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(errors[i].value("error_text").toString(), h.view.messageBoxes[i].text);
        EXPECT_EQ(errors[i].value("error_code").toInt(), 0);
    }
    // The entry as typed, and the server the refused redirect came from.
    EXPECT_EQ(errors[0].value("host").toString(), "ftp://127.0.0.1/");
    EXPECT_FALSE(errors[0].contains("server"));
    EXPECT_EQ(errors[1].value("host").toString(), lab.url("/loop"));
    EXPECT_EQ(errors[1].value("server").toString(), "127.0.0.1");
    EXPECT_EQ(of("response").at(0).value("status_code").toInt(), 307);
    EXPECT_EQ(of("response").at(0).value("url").toString(), lab.url("/loop"));
}
