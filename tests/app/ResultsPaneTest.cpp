#include "app/ResultsPane.h"
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/RecordingResultsPaneView.h"
#include "fixtures/RecordingView.h"
#include "fixtures/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ResultsPaneTest : public ::testing::Test {
protected:
    // The view is attached in the body because paneView is declared after pane and isn't built
    // until all members are.
    ResultsPaneTest() { pane.attachView(&paneView); }

    // Runs the Find dialog as if the user typed `text` (nullopt: Cancel).
    void find(std::optional<QString> text)
    {
        // The answer has to be in place first, since the view normally gives it during the find
        // call.
        paneView.findAnswer = std::move(text);
        pane.find(page);
    }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    ResultsPane pane{app};
    RecordingResultsPaneView paneView;
    RecordingView page;
};

} // namespace

TEST_F(ResultsPaneTest, AppendGivesThePaneOnlyTheNewPiece)
{
    pane.setText("[host]\r\n\r\n");
    // Drops the calls made by setText, so the list checked below belongs to append alone.
    paneView.calls.clear();
    const int setTexts = paneView.setTextCount;
    // The piece ends between CR and LF. The view gets its line break right away, and the LF that
    // opens the next piece must not add a second one.
    pane.append("line 1\r\nline 2\r");
    pane.append("\nline 3");
    EXPECT_EQ(pane.text(), "[host]\r\n\r\nline 1\r\nline 2\r\nline 3");
    EXPECT_EQ(paneView.calls,
              QStringList({"append: line 1\nline 2\n", "caretLastLine", "append: line 3", "caretLastLine"}));
    EXPECT_EQ(paneView.paneText, "[host]\n\nline 1\nline 2\nline 3");
    // Appending must not replace the whole text, so the count of setText calls stays where it was.
    EXPECT_EQ(paneView.setTextCount, setTexts);
}

TEST_F(ResultsPaneTest, TextThatIsNotKeptStillReachesThePaneWhole)
{
    pane.setKeepsText(false);
    pane.setText("[host]\r");
    pane.append("\nline 1\r\nline 2\r");
    pane.append("\nline 3");
    EXPECT_EQ(pane.text(), "");
    // A line break split between pieces is still one.
    EXPECT_EQ(paneView.paneText, "[host]\nline 1\nline 2\nline 3");
    pane.setText("new\r");
    pane.append("\n");
    EXPECT_EQ(pane.text(), "");
    EXPECT_EQ(paneView.paneText, "new\n");
}

TEST_F(ResultsPaneTest, PaneOffsetsCountALineBreakAsOneCharacter)
{
    pane.setText("ab\r\ncd\r\n\r\nef");
    const struct {
        // The text has breaks at 2, 6 and 8. Index 10, the "e", has three of them before it, so
        // its offset is 10 - 3 = 7. No row points between a CR and its LF, which is why the same
        // rows hold in both directions.
        qsizetype index;
        int offset;
    } cases[] = {{0, 0}, {2, 2}, {4, 3}, {6, 5}, {8, 6}, {10, 7}, {12, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(pane.paneOffset(c.index), c.offset) << c.index;
        EXPECT_EQ(pane.textIndex(c.offset), c.index) << c.offset;
    }
    // An offset past the end is limited to the size of the text, here 12.
    EXPECT_EQ(pane.textIndex(100), pane.text().size());
}

TEST_F(ResultsPaneTest, FindSemantics)
{
    // Each step: a Find with the given text (or Find Next when null), then the
    // selection made (or none), the message shown (or none) and the new position.
    struct Step {
        const char* find;
        const char* selection;
        const char* message;
        int position;
    };
    // In the first text the second "ttl" covers 22 to 25, and the one break before it makes that
    // 21 to 24 in the view, so position counts in the text and selection in the view. A Find Next
    // without a further match returns to 0 silently, and the one after starts again at the top.
    // The message appears only where the text holds no match at all; an empty pane gives none.
    const struct {
        const char* text;
        std::vector<Step> steps;
    } cases[] = {
        {"Reply: TTL=64\r\nReply: ttl=64\r\n",
         {{"ttl", "select 7 10", nullptr, 10},
          {nullptr, "select 21 24", nullptr, 25},
          {nullptr, nullptr, nullptr, 0},
          {nullptr, "select 7 10", nullptr, 10}}},
        {"Reply: TTL=64\r\n", {{"  ttl  ", "select 7 10", nullptr, 10}}},
        {"Reply: TTL=64\r\n",
         {{"xyz", nullptr, "String not found.", 0}, {nullptr, nullptr, "String not found.", 0}}},
        {"abc", {{"abc", "select 0 3", nullptr, 3}, {nullptr, nullptr, nullptr, 0}}},
        {"", {{"abc", nullptr, nullptr, 0}}},
        {"abc", {{"", "select 0 0", nullptr, 0}}},
    };
    for (const auto& c : cases) {
        pane.setText(c.text);
        for (const Step& step : c.steps) {
            paneView.calls.clear();
            page.messageBoxes.clear();
            if (step.find)
                find(QString::fromUtf8(step.find));
            else
                pane.findNext(page);
            const QString where = QStringLiteral("%1 / %2").arg(c.text, step.find ? step.find : "(next)");
            const QStringList selections = paneView.calls.filter("select");
            EXPECT_EQ(selections, step.selection ? QStringList{step.selection} : QStringList{})
                << where.toStdString();
            // The pane gets the focus exactly when a selection is made, which includes the empty
            // one at 0 for an empty find text.
            EXPECT_EQ(paneView.calls.contains("focus"), step.selection != nullptr) << where.toStdString();
            const QList<RecordingView::MessageBox> expected =
                step.message ? QList<RecordingView::MessageBox>{{step.message, "Find Text",
                                                                 PageView::Icon::Exclamation}}
                             : QList<RecordingView::MessageBox>{};
            EXPECT_EQ(page.messageBoxes, expected) << where.toStdString();
            EXPECT_EQ(pane.findPosition(), step.position) << where.toStdString();
        }
    }
}

TEST_F(ResultsPaneTest, FindKeepsItsHistoryInFindDat)
{
    pane.setText("abc");
    const QString findDat = app.dataFilePath("find.dat");
    find(QStringLiteral("  Needle "));
    EXPECT_EQ(app.findText, "Needle");
    EXPECT_EQ(readAll(findDat), "Needle\r\n");
    // Differs from the stored entry only in case, so the file doesn't grow, yet the search itself
    // still runs. The dialog is offered the history that the first find left.
    find(QStringLiteral("needle"));
    EXPECT_EQ(paneView.findHistoryShown, QStringList({"Needle"}));
    EXPECT_EQ(readAll(findDat), "Needle\r\n");
    find(QStringLiteral("other"));
    EXPECT_EQ(readAll(findDat), "Needle\r\nother\r\n");
}

TEST_F(ResultsPaneTest, FindRefusesALineBreakItsHistoryCannotHold)
{
    pane.setText("one\r\ntwo");
    // The pane does contain this text, so a search would have found it; the refusal comes before
    // searching and before the history is touched.
    find(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(page.messageBoxes,
              (QList<RecordingView::MessageBox>{{"Please enter no control characters or line breaks.", "Find",
                                                 PageView::Icon::Exclamation}}));
    EXPECT_EQ(app.findText, "");
    EXPECT_TRUE(paneView.selection().isEmpty());
    EXPECT_FALSE(QFile::exists(app.dataFilePath("find.dat")));
}

TEST_F(ResultsPaneTest, CancelledFindForgetsTheFindText)
{
    pane.setText("abc abc");
    find(QStringLiteral("abc"));
    // Cancel is more than no search: it also clears the text and the position 3 that the first
    // find left, so Find Next has nothing to go on.
    find(std::nullopt);
    EXPECT_EQ(app.findText, "");
    EXPECT_EQ(pane.findPosition(), 0);
}

TEST_F(ResultsPaneTest, CopyWithoutSelectionCopiesAllAndLeavesItSelected)
{
    pane.setText("one\r\ntwo\r\n");
    pane.copy(page);
    // The clipboard gets the view's form of the text, with a bare LF for each line break.
    EXPECT_EQ(page.clipboardHistory, QStringList({"one\ntwo\n"}));
    EXPECT_EQ(paneView.selectedPaneText(), "one\ntwo\n");
    EXPECT_FALSE(paneView.calls.contains("focus"));
}

TEST_F(ResultsPaneTest, CopyOfASelectionCopiesThatPartAndFocusesThePane)
{
    pane.setText("one\r\ntwo\r\nthree");
    // These are view offsets; in the pane's own text the same part runs from 2 to 7 because of the
    // CR.
    paneView.setSelection(2, 6); // "e\ntw"
    pane.copy(page);
    EXPECT_EQ(page.clipboardHistory, QStringList({"e\ntw"}));
    EXPECT_EQ(paneView.calls.last(), "focus");
}

TEST_F(ResultsPaneTest, SaveToFileWritesTheTextWithLinuxLineEnds)
{
    const QString text = QStringLiteral("Pinging 127.0.0.1\r\n\tReply\r\nÄrger\r\n\r\nend");
    pane.setText(text);
    page.saveFileName = dir.filePath("results.txt");
    pane.saveToFile(page, "Ping");
    EXPECT_EQ(page.saveCaptions, QStringList({"Ping"}));
    // Only line ends change: the tab stays, "Ä" is written as UTF-8, and no line end is added
    // after the last line.
    EXPECT_EQ(readAll(page.saveFileName),
              QStringLiteral("Pinging 127.0.0.1\n\tReply\nÄrger\n\nend").toUtf8());
    EXPECT_EQ(pane.text(), text);
    EXPECT_TRUE(page.messageBoxes.isEmpty());
}

TEST_F(ResultsPaneTest, SaveToFileReportsAFailedWrite)
{
    pane.setText("data");
    // The parent folder doesn't exist, so the file can't be created there.
    page.saveFileName = dir.filePath("missing-folder/results.txt");
    pane.saveToFile(page, "Whois");
    ASSERT_EQ(page.messageBoxes.size(), 1);
    EXPECT_EQ(page.messageBoxes[0].icon, PageView::Icon::Stop);
    EXPECT_EQ(page.messageBoxes[0].caption, "Whois");
}

TEST_F(ResultsPaneTest, SaveToFileWithNothingToSave)
{
    pane.saveToFile(page, "TraceRoute");
    // The message is the only call recorded, so the user isn't asked for a file name first.
    EXPECT_EQ(page.calls, QStringList({"messageBox Stop [TraceRoute]: Nothing to save. Command cancelled."}));
}

TEST_F(ResultsPaneTest, AutoPasteChoices)
{
    using Choice = ResultsPaneView::AutoPasteChoice;
    // Upper takes the selection and Lower the typed host, both trimmed; Clear empties the host and
    // Cancel leaves it. Upper without a selection also gives an empty host. The focus follows the
    // selection, not the choice: even Cancel returns it when something is selected.
    const struct {
        Choice choice;
        bool withSelection;
        const char* host;
        bool focused;
    } cases[] = {
        {Choice::Upper, true, "selected.example.com", true},
        {Choice::Lower, true, "typed.example.com", true},
        {Choice::Clear, false, "", false},
        {Choice::Cancel, true, "before", true},
        {Choice::Upper, false, "", false},
    };
    pane.setText("  selected.example.com \r\nTTL=64");
    for (const auto& c : cases) {
        app.autoPasteHost = "before";
        paneView.calls.clear();
        // 23 characters are two spaces, the 20 of the name and one more space. The dialog is shown
        // them untrimmed; trimming happens on the answer.
        paneView.setSelection(0, c.withSelection ? 23 : 0);
        paneView.autoPasteAnswer = c.choice;
        pane.autoPaste(" typed.example.com ");
        EXPECT_EQ(paneView.autoPasteUpper, c.withSelection ? "  selected.example.com " : "");
        EXPECT_EQ(paneView.autoPasteLower, " typed.example.com ");
        EXPECT_EQ(app.autoPasteHost, c.host);
        EXPECT_EQ(paneView.calls.contains("focus"), c.focused);
    }
}

TEST_F(ResultsPaneTest, FindSearchesOnlyOnceTheDialogAnswers)
{
    pane.setText("alpha\r\nbeta");
    // Makes the view hold the answer back until the test calls pendingAnswer.
    paneView.answerLater = true;
    find("beta");
    EXPECT_EQ(paneView.calls.last(), "find");
    EXPECT_EQ(app.findText, "");

    paneView.pendingAnswer();
    EXPECT_EQ(app.findText, "beta");
    EXPECT_EQ(paneView.selectedPaneText(), "beta");
    EXPECT_EQ(readAll(dir.filePath("find.dat")), "beta\r\n");
}

TEST_F(ResultsPaneTest, AnswersAfterThePaneOrItsViewHaveGoneAreDropped)
{
    const struct {
        const char* name;
        bool autoPaste;
        bool destroyPane;
    } cases[] = {
        {"find, pane destroyed", false, true},
        {"find, view detached", false, false},
        {"AutoPaste, pane destroyed", true, true},
        {"AutoPaste, view detached", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A pane on the heap can be destroyed while its dialog is still open, which the fixture's
        // own pane can't.
        auto ownPane = std::make_unique<ResultsPane>(app);
        ownPane->attachView(&paneView);
        ownPane->setText("alpha beta");
        paneView.setSelection(0, 5);
        paneView.answerLater = true;
        paneView.findAnswer = "beta";
        paneView.autoPasteAnswer = ResultsPaneView::AutoPasteChoice::Upper;
        // A value that is neither empty nor one of the offered hosts, so any write by the late
        // answer would show.
        app.autoPasteHost = "before";
        if (c.autoPaste)
            ownPane->autoPaste("typed");
        else
            ownPane->find(page);
        if (c.destroyPane)
            ownPane.reset();
        else
            ownPane->attachView(nullptr);

        paneView.calls.clear();
        // The callback outlives what it was made for. It has to notice that the pane or its view
        // is gone and do nothing, or it would reach into a destroyed object.
        paneView.pendingAnswer();
        EXPECT_TRUE(paneView.calls.isEmpty());
        EXPECT_EQ(app.autoPasteHost, "before");
        EXPECT_EQ(app.findText, "");
        EXPECT_FALSE(QFile::exists(dir.filePath("find.dat")));
    }
}

TEST_F(ResultsPaneTest, PrintTakesItsTimeOnlyOnceTheDialogHasAnswered)
{
    pane.setText("x");
    QPdfWriter printer(dir.filePath("print.pdf"));
    // Null stands for a cancelled dialog. The element type is spelled out because it can't be
    // deduced from a null pointer and a printer pointer together.
    for (QPagedPaintDevice* target : std::initializer_list<QPagedPaintDevice*>{nullptr, &printer}) {
        SCOPED_TRACE(target ? "printed" : "cancelled");
        int clockReads = 0;
        paneView.answerLater = true;
        paneView.printTarget = target;
        // The clock is passed as a function, not as a time, so the moment printed is that of the
        // answer and not of opening the dialog. A cancelled print never reads it.
        pane.print(QFont(), [&clockReads] {
            ++clockReads;
            return QDateTime(QDate(2024, 2, 5), QTime(13, 4, 5));
        });
        EXPECT_EQ(paneView.printDocumentName, "LNT Print");
        EXPECT_EQ(clockReads, 0);
        paneView.pendingAnswer();
        EXPECT_EQ(clockReads, target ? 1 : 0);
    }
    EXPECT_GT(QFileInfo(dir.filePath("print.pdf")).size(), 0);
}
