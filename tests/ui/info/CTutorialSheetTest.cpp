/*
 * Walks the tutorial wizard from its first page to its last and checks on each the title, the
 * visible buttons, the picture, the text and the help link. A second test examines the pictures
 * themselves, pixel by pixel, to see that no drawing reaches into the strip that holds the page
 * counter. The wizard has to be shown before the walk, since a button counts as visible only in a
 * visible window.
 */
#include "ui/info/CTutorialSheet.h"

#include "ui/CStaticLink.h"
#include "ui/info/InfoPictures.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A button the wizard does not have counts as not shown, like a hidden one.
bool shown(CTutorialSheet& sheet, QWizard::WizardButton which)
{
    QAbstractButton* button = sheet.button(which);
    return button && button->isVisible();
}

TEST(CTutorialSheetTest, NinePagesWithTheirTitlesAndButtons)
{
    // Indexed by page from 0, so the order here is the order of the pages.
    const char* titles[] = {
        "Lanterna Tutorial - Welcome",
        "Lanterna Tutorial - Name Server Lookup",
        "Lanterna Tutorial - Whois",
        "Lanterna Tutorial - Finger",
        "Lanterna Tutorial - Ping, Traceroute and Echo",
        "Lanterna Tutorial - Chargen, Daytime",
        "Lanterna Tutorial - ZodUdorevi",
        "Lanterna Tutorial - Time Sync and More...",
        "Lanterna Tutorial - Conclusion...",
    };
    const QUrl help("file:///help/activehelp/tutorialhelp.html");
    CTutorialSheet sheet(help);
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), "Wizard");
    ASSERT_EQ(sheet.pageIds().size(), 9);
    for (int page = 0; page < 9; ++page) {
        SCOPED_TRACE(titles[page]);
        EXPECT_EQ(sheet.currentPage()->title(), titles[page]);
        // The first page offers only Next, the last one Back and Finish, and those between Back
        // and Next.
        EXPECT_EQ(shown(sheet, QWizard::BackButton), page > 0);
        EXPECT_EQ(shown(sheet, QWizard::NextButton), page < 8);
        EXPECT_EQ(shown(sheet, QWizard::FinishButton), page == 8);
        EXPECT_FALSE(shown(sheet, QWizard::CancelButton));
        EXPECT_FALSE(shown(sheet, QWizard::HelpButton));
        // A picture on the left and some text of its own.
        const QList<QLabel*> labels = sheet.currentPage()->findChildren<QLabel*>();
        EXPECT_TRUE(
            std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return !l->pixmap().isNull(); }));
        EXPECT_TRUE(
            std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text().size() > 100; }));
        // Only the first page carries the help link.
        const auto* link = sheet.currentPage()->findChild<CStaticLink*>();
        EXPECT_EQ(link != nullptr, page == 0);
        if (link)
            EXPECT_EQ(link->linkText(), help.toString());
        // Stays on the last page, index 8, so that the back() after the loop leads to index 7.
        if (page < 8)
            sheet.next();
    }
    sheet.back();
    EXPECT_EQ(sheet.currentPage()->title(), titles[7]);
}

} // namespace

TEST(CTutorialSheetTest, NoDrawingCoversThePageCounter)
{
    for (int page = 1; page <= 9; ++page) {
        const QImage image = InfoPictures::tutorialPage(page).toImage();
        // The band at the foot holds the sky and the counter's text, nothing else: every
        // pixel beside the text is the sky of its row, as at the left edge.
        const int bandTop = image.height() - 30;
        const QString counter = QStringLiteral("%1 / 9").arg(page);
        // The application's default font; the measured area fits the counter only if the picture
        // is drawn with the same font.
        const QFontMetrics metrics{QFont()};
        const int textWidth = metrics.horizontalAdvance(counter) + 4;
        // The area left out is centred: for a picture 400 wide and a text width of 40, including
        // the margin of 4, it covers columns 180 to 219.
        const int textLeft = (image.width() - textWidth) / 2;
        // The text is centred 12 pixels above the foot, with 2 pixels to spare: at a height of 300
        // and a font height of 16 the area starts at row 278 and runs to the foot.
        const int textTop = image.height() - 12 - metrics.height() / 2 - 2;
        int covered = 0;
        for (int y = bandTop; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool text = x >= textLeft && x < textLeft + textWidth && y >= textTop;
                if (!text && image.pixel(x, y) != image.pixel(0, y))
                    ++covered;
            }
        }
        EXPECT_EQ(covered, 0) << "page " << page;
    }
}
