/*
 * Checks the results pane widgets, mostly through a ResultsPane that feeds them text, searches it
 * and copies from it. The typed tests run once per widget type, with the document's change signals
 * recorded, and several use a RecordingView that keeps what is put on its clipboard. Text goes in
 * with CR LF breaks, and each break takes one position in the document, which the expected offsets
 * rely on. The last two tests use a pane alone, for its open dialogs and its context menu.
 */
#include "ui/ResultsPaneWidget.h"
#include "app/AppContext.h"
#include "app/ResultsPane.h"
#include "app/SettingsStore.h"
#include "fixtures/RecordingView.h"
#include "ui/CFindDialog.h"
#include "ui/RichResultsPaneWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

struct Change {
    int position, removed, added;
    bool operator==(const Change&) const = default;
};

// The members are built in the order declared: the settings use the directory, the context uses
// the settings, and the results use the context. The constructor body runs after that, so the
// widget exists when it is attached.
template <class Pane> class PaneWidgetTest : public ::testing::Test {
protected:
    PaneWidgetTest()
    {
        results.attachView(&widget);
        QObject::connect(widget.document(), &QTextDocument::contentsChange,
                         [this](int position, int removed, int added) {
                             changes.append({position, removed, added});
                         });
    }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    ResultsPane results{app};
    Pane widget;
    QList<Change> changes;
};

using PaneTypes = ::testing::Types<ResultsPaneWidget, RichResultsPaneWidget>;
TYPED_TEST_SUITE(PaneWidgetTest, PaneTypes);

} // namespace

TYPED_TEST(PaneWidgetTest, AppendInsertsOnlyTheNewPieceAtTheEnd)
{
    this->results.setText("[localhost]\r\n\r\n");
    this->changes.clear();
    this->results.append("first line\r\nsecond");
    this->results.append(" half\r\n");
    // setText() left 11 + 2 = 13 positions. The first append adds 10 + 1 + 6 = 17 there and the
    // second 5 + 1 = 6 at 30. The zeros show that no earlier text is replaced.
    EXPECT_EQ(this->changes, QList<Change>({{13, 0, 17}, {30, 0, 6}}));
    EXPECT_EQ(this->widget.toPlainText(), "[localhost]\n\nfirst line\nsecond half\n");
    // The caret stands at the start of the (empty) last line.
    EXPECT_EQ(this->widget.textCursor().position(), 36);
    this->results.append("tail");
    EXPECT_EQ(this->widget.textCursor().position(), 36);
}

TYPED_TEST(PaneWidgetTest, ALongLineIsShownInPiecesYetSelectedAndCopiedWhole)
{
    constexpr int kPiece = TypeParam::kPieceLength;
    const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
    // The first piece boundary falls between the halves of the pair.
    const QString line = QString(kPiece - 1, u'a') + pair + QString(kPiece + 10, u'b');
    this->results.setText("[h]\r\n");
    // The line comes in two appends, so its pieces have to be measured from the start of the line,
    // not from the start of each append.
    this->results.append(line.left(700));
    this->results.append(line.mid(700) + "\r\nend");

    QStringList blocks;
    for (QTextBlock block = this->widget.document()->begin(); block.isValid(); block = block.next())
        blocks << block.text();
    // The pair is kept whole, so the first piece is kPiece + 1 units long. The kPiece + 10 letters
    // b then fill one piece and leave 10.
    EXPECT_EQ(blocks, QStringList({"[h]", QString(kPiece - 1, u'a') + pair, QString(kPiece, u'b'),
                                   QString(10, u'b'), "end"}));

    // Find selects across a piece break; Copy and the pane's own copy take the unbroken text.
    RecordingView page;
    this->app.findText = "a" + pair + "bb";
    this->results.findNext(page);
    this->results.copy(page);
    EXPECT_EQ(page.clipboardHistory, QStringList({"a" + pair + "bb"}));
    this->widget.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a" + pair + "bb");

    this->app.findText = "b\r\nend";
    this->results.findNext(page);
    // selectedText() gives a block break as U+2029, not as a newline.
    EXPECT_EQ(this->widget.textCursor().selectedText(), QString("b") + QChar::ParagraphSeparator + "end");
    this->widget.selectAll();
    this->widget.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "[h]\n" + line + "\nend");
    this->results.copy(page);
    EXPECT_EQ(page.clipboardHistory.last(), "[h]\n" + line + "\nend");
}

TYPED_TEST(PaneWidgetTest, FindSelectsTheFoundTextInThePane)
{
    RecordingView page;
    this->results.setText("Reply: ttl=64\r\nReply: TTL=128\r\n");
    this->app.findText = "TTL";
    this->results.findNext(page);
    this->results.findNext(page);
    EXPECT_EQ(this->widget.textCursor().selectedText(), "TTL");
    // The search ignores case: the first call finds ttl at 7, the second TTL at 13 + 1 + 7 = 21.
    EXPECT_EQ(this->widget.textCursor().selectionStart(), 21);
}

TYPED_TEST(PaneWidgetTest, FindReturnsWhileItsDialogIsOpenAndSearchesWhenAccepted)
{
    RecordingView page;
    this->widget.show();
    this->results.setText("Reply: ttl=64\r\nReply: TTL=128\r\n");
    this->results.find(page);

    QPointer<CFindDialog> dialog = this->widget.template findChild<CFindDialog*>();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(this->widget.textCursor().hasSelection());

    // The blanks have to be trimmed before the search, or nothing in the text would match.
    dialog->comboBox()->setEditText(" ttl=128 ");
    QPushButton* findFirst = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "Find First")
            findFirst = button;
    }
    ASSERT_NE(findFirst, nullptr);
    findFirst->click();
    EXPECT_EQ(this->app.findText, "ttl=128");
    EXPECT_EQ(this->widget.textCursor().selectedText(), "TTL=128");
    EXPECT_EQ(this->widget.textCursor().selectionStart(), 21);

    // The dialog goes by deferred deletion, which is delivered by hand because the test runs no
    // event loop here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TYPED_TEST(PaneWidgetTest, CopyWithoutSelectionSelectsEverything)
{
    RecordingView page;
    this->results.setText("one\r\ntwo");
    this->results.copy(page);
    EXPECT_EQ(page.clipboardHistory, QStringList({"one\ntwo"}));
    EXPECT_EQ(this->widget.textCursor().selectionStart(), 0);
    EXPECT_EQ(this->widget.textCursor().selectionEnd(), 7);
}

TEST(ResultsPaneWidgetTest, OpenDialogsGoWithThePaneWithoutAnswering)
{
    auto pane = std::make_unique<ResultsPaneWidget>();
    pane->show();
    int answers = 0;
    pane->runFindDialog({"older"}, [&answers](const std::optional<QString>&) { ++answers; });
    pane->choosePrintTarget("LNT Print", [&answers](QPagedPaintDevice*) { ++answers; });
    QPointer<CFindDialog> find = pane->findChild<CFindDialog*>();
    QPointer<QPrintDialog> print = pane->findChild<QPrintDialog*>();
    ASSERT_FALSE(find.isNull());
    ASSERT_FALSE(print.isNull());
    EXPECT_TRUE(print->isVisible());

    // Destroying the pane takes its child dialogs along. Neither callback may run then, not even
    // with an empty answer or a null device.
    pane.reset();
    EXPECT_TRUE(find.isNull());
    EXPECT_TRUE(print.isNull());
    EXPECT_EQ(answers, 0);
}

TEST(RichResultsPaneWidgetTest, RightClickMenuCopiesAndSelectsAll)
{
    RichResultsPaneWidget pane;
    pane.resize(300, 200);
    pane.show();
    pane.setPaneText("Name: host\nAddress: 127.0.0.1");
    QMenu* menu = pane.contextMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "&Copy");
    EXPECT_EQ(menu->actions()[1]->text(), "Select &All");

    menu->actions()[1]->trigger();
    // The first line, its break and the second line make 10 + 1 + 18 = 29.
    EXPECT_EQ(pane.textCursor().selectionEnd() - pane.textCursor().selectionStart(), 29);

    pane.setSelection(6, 10);
    menu->actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "host");

    const QPointF at(20, 20);
    // The menu has to open on the release of the right button. The pressed buttons are given as
    // NoButton since none is down any more. The menu being visible once sendEvent() has returned
    // shows that opening it does not block.
    QMouseEvent release(QEvent::MouseButtonRelease, at, pane.viewport()->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pane.viewport(), &release);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}
