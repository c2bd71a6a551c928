// The program's light and dark palettes, rendered offscreen: every label, link and
// check indicator of the window stands out at least 4.5:1 from what it is drawn on.
#include "app/AppContext.h"
#include "app/HelpSite.h"
#include "app/SettingsStore.h"
#include "app/TabCatalog.h"
#include "fixtures/EventLoopWait.h"
#include "ui/AppearancePalette.h"
#include "ui/CMainSheet.h"
#include "ui/CStaticLink.h"
#include "ui/HelpViewer.h"
#include "ui/TabFactory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr double kMinimum = 4.5;

// Undoes the sRGB curve for each channel, then weights the three by how bright the eye finds them.
// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
}

// The order of the arguments does not matter, as the lighter one always goes on top. The result
// runs from 1 for equal colours to 21 for white on black, (1 + 0.05) / (0 + 0.05). Grey
// 118,118,118 on white gives about 1.05 / 0.231 = 4.54 and just passes kMinimum.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of `area` have: what the text is drawn on.
QRgb background(const QImage& image, QRect area)
{
    std::map<QRgb, int> counts;
    // The area must overlap the image, because the result is read from the fullest entry of the
    // map.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    return std::max_element(counts.begin(), counts.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

// The best contrast any pixel of `area` has with `ground`: the ink of a text or an outline.
double inkContrast(const QImage& image, QRect area, QRgb ground)
{
    // 1 is the lowest contrast there is, so it stays when the area holds nothing but the ground
    // colour. Taking the best pixel keeps the blended edges of antialiased text from lowering the
    // result.
    double best = 1;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(image.pixel(x, y) | 0xff000000, ground));
    return best;
}

class ContrastTest : public ::testing::TestWithParam<int> {
protected:
    ContrastTest()
    {
        // Written before the window is built, so that it starts in the palette under test; the
        // first assertion of the links test confirms that it did.
        store.writeInt("Preferences", "Palette", GetParam());
        sheet = std::make_unique<CMainSheet>(app, factory);
        sheet->show();
    }
    // The palette belongs to the whole application and would otherwise carry over into later
    // tests.
    ~ContrastTest() override { AppearancePalette::apply(AppearancePalette::System); }

    // The window as drawn with `tab` shown; `area` of `widget` in its pixels.
    QImage render(int tab)
    {
        sheet->tabWidget()->setCurrentIndex(tab);
        // The condition never holds, so this runs the wait to its limit and gives the newly shown
        // tab time to lay out and paint before the grab.
        waitUntil([] { return false; }, 20);
        return sheet->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The grab covers the whole sheet, so widget coordinates are moved to the sheet's. They then
    // serve directly as image pixels, which needs a device pixel ratio of 1.
    QRect inWindow(const QWidget* widget, QRect area) const
    {
        return QRect(widget->mapTo(sheet.get(), area.topLeft()), area.size());
    }
    void expectLegible(const QImage& image, const QWidget* widget, const std::string& what)
    {
        const QRect area = inWindow(widget, widget->rect());
        // Works because text covers fewer pixels of its widget than the ground behind it does.
        const QRgb ground = background(image, area);
        EXPECT_GE(inkContrast(image, area, ground), kMinimum) << what;
    }

    // The order of these members matters: the store lives in dir, app uses the store, factory uses
    // app and the sheet uses both. Destruction runs backwards, so the window goes first and the
    // directory last.
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    TabFactory factory{app};
    std::unique_ptr<CMainSheet> sheet;
};

TEST_P(ContrastTest, LinksLabelsAndCheckIndicatorsStandOut)
{
    ASSERT_EQ(QApplication::palette().color(QPalette::Window),
              AppearancePalette::palette(GetParam()).color(QPalette::Window));

    const QImage about = render(TabCatalog::About);
    QWidget* aboutTab = sheet->tabWidget()->widget(TabCatalog::About);
    int links = 0;
    for (CStaticLink* link : aboutTab->findChildren<CStaticLink*>()) {
        if (link->text().isEmpty() || !link->isVisible())
            continue;
        ++links;
        expectLegible(about, link, "link " + link->text().toStdString());
    }
    // Keeps the loop above from passing by finding nothing to measure.
    EXPECT_GE(links, 2) << "the About tab's text links";
    for (QLabel* label : aboutTab->findChildren<QLabel*>()) {
        // A CStaticLink also turns up in a search for QLabel, and those were measured above.
        if (!label->text().isEmpty() && label->isVisible() && !qobject_cast<CStaticLink*>(label))
            expectLegible(about, label, "label " + label->text().toStdString());
    }

    const QImage preferences = render(TabCatalog::Preferences);
    QWidget* preferencesTab = sheet->tabWidget()->widget(TabCatalog::Preferences);
    for (QLabel* label : preferencesTab->findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && label->isVisible())
            expectLegible(preferences, label, "label " + label->text().toStdString());
    }
    int unchecked = 0;
    for (QAbstractButton* button : preferencesTab->findChildren<QAbstractButton*>()) {
        const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
        // Checked buttons are left out because their mark would count as ink. An unchecked one has
        // to stand out by its outline alone.
        if (!(check || qobject_cast<QRadioButton*>(button)) || !button->isVisible() || button->isChecked())
            continue;
        ++unchecked;
        // The indicator alone, against the window around the button.
        QStyleOptionButton option;
        // Gives the style the button's rectangle and state, from which it works out the indicator
        // in the button's own coordinates.
        option.initFrom(button);
        const QRect indicator = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
        // Taken over the whole button, since within the indicator alone the most common colour
        // could be its own fill.
        const QRgb ground = background(preferences, inWindow(button, button->rect()));
        EXPECT_GE(inkContrast(preferences, inWindow(button, indicator), ground), kMinimum)
            << "unchecked " << button->text().toStdString();
    }
    EXPECT_GE(unchecked, 3) << "check boxes and radio buttons left unchecked";
}

TEST_P(ContrastTest, HelpPagesCodeTakesThePalettesColoursAlsoWhenItChanges)
{
    // Opened in the other palette, then switched: the open page follows.
    const int other =
        GetParam() == AppearancePalette::Dark ? AppearancePalette::Light : AppearancePalette::Dark;
    AppearancePalette::apply(other);
    ASSERT_TRUE(HelpViewer::open(HelpSite::pageUrl(store, "chargen"), sheet.get()));
    auto* viewer = sheet->findChild<HelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    AppearancePalette::apply(GetParam());
    // Waits until the switch has reached the viewer itself, so that the formats and colours below
    // are not read from the earlier palette.
    ASSERT_TRUE(waitUntil([&] {
        return viewer->palette().color(QPalette::Base) ==
               AppearancePalette::palette(GetParam()).color(QPalette::Base);
    }));

    QTextDocument* page = viewer->browser()->document();
    const QPalette colours = viewer->browser()->palette();
    for (const char* code : {"lanterna chargen", "autoping"}) {
        // find() gives a null cursor when the text is absent. "autoping" may be missing, but the
        // last check of the test insists on "lanterna chargen".
        const QTextCursor found = page->find(QString::fromLatin1(code));
        if (found.isNull())
            continue;
        const QTextCharFormat format = found.charFormat();
        // NoBrush means the text sets no colour of its own and is drawn in the palette's Text
        // colour.
        const QRgb ink = (format.foreground().style() == Qt::NoBrush ? colours.color(QPalette::Text)
                                                                     : format.foreground().color())
                             .rgb();
        // The innermost background wins: the characters' own, then their block's, then the
        // browser's Base.
        QRgb ground = colours.color(QPalette::Base).rgb();
        if (format.background().style() != Qt::NoBrush)
            ground = format.background().color().rgb();
        else if (found.blockFormat().background().style() != Qt::NoBrush)
            ground = found.blockFormat().background().color().rgb();
        EXPECT_GE(contrast(ink, ground), kMinimum) << code;
        // Text without a colour of its own can share this ground, so the plain Text colour must be
        // legible on it too.
        EXPECT_GE(contrast(colours.color(QPalette::Text).rgb(), ground), kMinimum) << code;
    }
    EXPECT_FALSE(page->find("lanterna chargen").isNull()) << "the page shows its command line";
}

INSTANTIATE_TEST_SUITE_P(Palettes, ContrastTest,
                         ::testing::Values(AppearancePalette::Light, AppearancePalette::Dark),
                         [](const auto& info) {
                             // Ends the test names in /Dark or /Light instead of an index.
                             return info.param == AppearancePalette::Dark ? "Dark" : "Light";
                         });

} // namespace
