#include "ui/HostComboBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window that, like the main window, runs its command on an Enter that
// reaches it, and records the field's text at that moment.
class EnterWindow : public QWidget {
public:
    EnterWindow() : box(new HostComboBox(this)) { (new QVBoxLayout(this))->addWidget(box); }
    HostComboBox* box;
    QStringList sent;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            sent.append(box->currentText());
        else
            QWidget::keyPressEvent(event);
    }
};

} // namespace

TEST(HostComboBoxTest, TypedTextIsWhatEnterSendsWhileEarlierEntriesAreOfferedInAList)
{
    const struct {
        const char* typed;
        const char* history;
    } cases[] = {
        {"10.61.5.1", "10.61.5.10"},
        {"alice", "alice@closed.lab.test"},
        {"Alice", "alice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EnterWindow window;
        window.box->showHistory({c.history, "other.example"});
        window.show();
        window.activateWindow();
        window.box->lineEdit()->clear();
        window.box->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        QTest::keyClicks(window.box->lineEdit(), c.typed);
        EXPECT_EQ(window.box->currentText(), c.typed);
        EXPECT_FALSE(window.box->lineEdit()->hasSelectedText());

        // One press of Enter runs the command with what was typed.
        QAbstractItemView* offers = window.box->completer()->popup();
        QWidget* target = offers->isVisible() ? static_cast<QWidget*>(offers) : window.box->lineEdit();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(window.sent, QStringList{c.typed});
        EXPECT_FALSE(offers->isVisible());
    }
}

TEST(HostComboBoxTest, AnEntryPickedFromTheListIsTakenAndTheNextEnterSendsIt)
{
    EnterWindow window;
    window.box->showHistory({"10.61.5.10", "10.61.5.11"});
    window.show();
    window.activateWindow();
    window.box->lineEdit()->clear();
    window.box->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClicks(window.box->lineEdit(), "10.61.5.1");
    QAbstractItemView* offers = window.box->completer()->popup();
    ASSERT_TRUE(offers->isVisible());
    EXPECT_EQ(offers->model()->rowCount(), 2);
    QTest::keyClick(offers, Qt::Key_Down);
    QTest::keyClick(offers, Qt::Key_Return);
    EXPECT_EQ(window.box->currentText(), "10.61.5.10");
    EXPECT_TRUE(window.sent.isEmpty());
    QTest::keyClick(window.box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window.sent, QStringList{"10.61.5.10"});
}
