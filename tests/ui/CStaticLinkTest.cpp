/*
 * Sends synthetic mouse and key events to a CStaticLink and checks which URL it opens, whether it
 * beeps and which colour its text takes. LinkUnderTest swaps the link's opener and beeper for
 * lambdas that record into its own fields, so the bool passed to its constructor decides whether
 * an open succeeds. Each test builds a fresh fixture, acts through a click, a key press or
 * follow(), and then reads the recorded values and the link's state.
 */
#include "ui/CStaticLink.h"
#include "ui/AppearancePalette.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Looks the colour up through the link's current foreground role, so a change of palette or of
// role both show here.
QRgb textColor(const CStaticLink& link)
{
    return link.palette().color(link.foregroundRole()).rgba();
}

void click(CStaticLink& link)
{
    const QPointF inside(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, inside, link.mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The buttons still held are none, as Qt reports once the only pressed button goes up.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, link.mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so events on the stack are enough and callers can
    // check the result at once.
    QApplication::sendEvent(&link, &press);
    QApplication::sendEvent(&link, &release);
}

struct LinkUnderTest {
    explicit LinkUnderTest(bool opens)
    {
        // The light palette's link colours are the classic blue and purple.
        link.setPalette(AppearancePalette::palette(AppearancePalette::Light));
        link.resize(100, 20);
        link.setText("www.example.com");
        // Both lambdas write through this, so the fixture must stay in place while its link is
        // used.
        link.setOpener([this, opens](const QUrl& url) {
            opened.append(url);
            return opens;
        });
        link.setBeeper([this] { ++beeps; });
    }
    CStaticLink link;
    QList<QUrl> opened;
    int beeps = 0;
};

} // namespace

TEST(CStaticLinkTest, UnderlinedBlueUntilVisitedThenPurple)
{
    LinkUnderTest t(true);
    EXPECT_TRUE(t.link.font().underline());
    EXPECT_EQ(textColor(t.link), qRgb(0, 0, 255));
    click(t.link);
    EXPECT_TRUE(t.link.isVisited());
    EXPECT_EQ(textColor(t.link), qRgb(128, 0, 128));
    EXPECT_EQ(t.beeps, 0);
}

TEST(CStaticLinkTest, EmptyLinkTextOpensItsOwnText)
{
    LinkUnderTest t(true);
    click(t.link);
    ASSERT_EQ(t.opened.size(), 1);
    EXPECT_EQ(t.opened[0], QUrl("http://www.example.com"));
    EXPECT_EQ(t.link.linkText(), "www.example.com");
    EXPECT_EQ(t.link.text(), "www.example.com");
}

TEST(CStaticLinkTest, FailedOpenBeepsAndStaysBlue)
{
    LinkUnderTest t(false);
    t.link.setLinkText("https://example.com/page");
    click(t.link);
    EXPECT_EQ(t.opened, QList<QUrl>({QUrl("https://example.com/page")}));
    EXPECT_EQ(t.beeps, 1);
    EXPECT_FALSE(t.link.isVisited());
    EXPECT_EQ(textColor(t.link), qRgb(0, 0, 255));
}

TEST(CStaticLinkTest, HelpLinkOpensTheHelpPageAndExplainsItself)
{
    LinkUnderTest t(true);
    const QUrl page = QUrl::fromLocalFile("/usr/share/lanterna/help/activehelp/pinghelp.html");
    t.link.setHelpLink(page);
    EXPECT_EQ(t.link.toolTip(), "Click here to go to web help for this tab using your default web browser.");
    t.link.follow();
    EXPECT_EQ(t.opened, QList<QUrl>({page}));
}

TEST(CStaticLinkTest, SpaceOrEnterOnTheFocusedLinkFollowsItAndEnterGoesNoFurther)
{
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        // A new link for each key, so the count of one below belongs to that key alone.
        LinkUnderTest t(true);
        EXPECT_TRUE(t.link.focusPolicy() & Qt::TabFocus);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&t.link, &press);
        EXPECT_EQ(t.opened.size(), 1);
        // Taken here, so the window does not run the tab's command as well.
        EXPECT_TRUE(press.isAccepted());
    }
    LinkUnderTest t(true);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&t.link, &other);
    EXPECT_TRUE(t.opened.isEmpty());
}
