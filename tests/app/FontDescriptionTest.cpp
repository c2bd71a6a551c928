#include "app/FontDescription.h"
#include "app/SettingsStore.h"
#include "fixtures/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

namespace {

const char* const defaultDisplay = "-12,0,0,0,400,0,0,0,0,3,2,1,49,9";

TEST(FontDescription, DefaultsAreCourierNewNinePoints)
{
    const FontDescription font = FontDescription::defaults();
    EXPECT_EQ(font.displayText(), defaultDisplay);
    EXPECT_EQ(font.faceName, "Courier New");
}

TEST(FontDescription, ParsesFourteenNumbersInTheirOrder)
{
    const auto font = FontDescription::parse("-16,7,1,2,700,1,1,1,204,4,3,5,34,12", "Liberation Mono");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->height, -16);
    EXPECT_EQ(font->width, 7);
    EXPECT_EQ(font->escapement, 1);
    EXPECT_EQ(font->orientation, 2);
    EXPECT_EQ(font->weight, 700);
    EXPECT_EQ(font->italic, 1);
    EXPECT_EQ(font->underline, 1);
    EXPECT_EQ(font->strikeOut, 1);
    EXPECT_EQ(font->charSet, 204);
    EXPECT_EQ(font->outPrecision, 4);
    EXPECT_EQ(font->clipPrecision, 3);
    EXPECT_EQ(font->quality, 5);
    EXPECT_EQ(font->pitchAndFamily, 34);
    EXPECT_EQ(font->pointSize, 12);
    EXPECT_EQ(font->faceName, "Liberation Mono");
    EXPECT_EQ(font->displayText(), "-16,7,1,2,700,1,1,1,204,4,3,5,34,12");
}

TEST(FontDescription, RejectsAnythingButFourteenNumbers)
{
    const char* const displays[] = {
        "",
        "-12,0,0,0,400,0,0,0,0,3,2,1,49",            // 13
        "-12,0,0,0,400,0,0,0,0,3,2,1,49,9,9",        // 15
        "-12,0,0,0,400,0,0,0,0,3,2,1,49,9x",         // trailing junk
        "-12,0,0,0,400,0,0,0,0,3,2,1,49,9,",         // trailing comma
        "-12,0,0,0,400,0,0,0,0,3,2,,49,9",           // empty field
        "-12,0,0,0,400,0,0,0,0,3,2,1,49,9999999999", // beyond 32 bits
        "Courier New",
    };
    for (const char* display : displays)
        EXPECT_FALSE(FontDescription::parse(display, "Courier New")) << display;
}

TEST(FontDescription, FaceNameIsCutToThirtyOneCharacters)
{
    const auto font = FontDescription::parse(defaultDisplay, QString(40, 'F'));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->faceName, QString(31, 'F'));
}

class FontSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.path() + "/Lanterna 3.00.conf";
};

TEST_F(FontSettingsTest, UnparsableDisplayFallsBackAndOverwritesBothKeys)
{
    const char* const stored[] = {nullptr, "-12,0,0,0,700,0,0,0,0,3,2,1,49", "junk"};
    for (const char* display : stored) {
        QFile::remove(path);
        {
            SettingsStore store(path);
            if (display)
                store.writeText("fonts", "display", display);
            store.writeText("fonts", "displayFontName", "Arial");
        }
        SettingsStore store(path);
        EXPECT_EQ(FontDescription::readOrRepair(store), FontDescription::defaults()) << display;

        SettingsStore reader(path);
        EXPECT_EQ(reader.readText("fonts", "display", {}), defaultDisplay) << display;
        EXPECT_EQ(reader.readText("fonts", "displayFontName", {}), "Courier New") << display;
    }
}

TEST_F(FontSettingsTest, StoredDescriptionIsReadAsIs)
{
    FontDescription chosen;
    chosen.weight = 700;
    chosen.pointSize = 14;
    chosen.faceName = "DejaVu Sans Mono";
    SettingsStore store(path);
    chosen.write(store);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();

    EXPECT_EQ(FontDescription::readOrRepair(store), chosen);
    file.seek(0);
    EXPECT_EQ(file.readAll(), before) << "nothing is written back";
}

TEST_F(FontSettingsTest, PointSizeNoFontIsMadeAtGivesTheSystemFontForTheRun)
{
    const FontDescription system = FontDescription::systemFont();
    EXPECT_EQ(system.pointSize, 9);
    EXPECT_EQ(system.faceName, "");
    const std::pair<int, bool> cases[] = {{0, false},       {-5, false}, {1639, false},
                                          {INT_MAX, false}, {1, true},   {1638, true}};
    for (const auto& [points, kept] : cases) {
        QFile::remove(path);
        FontDescription stored;
        stored.pointSize = points;
        stored.faceName = "DejaVu Sans Mono";
        SettingsStore store(path);
        stored.write(store);
        const QByteArray before = readAll(path);

        EXPECT_EQ(FontDescription::readOrRepair(store), kept ? stored : system) << points;
        EXPECT_EQ(readAll(path), before) << "the stored choice stays: " << points;
    }
}

TEST(FontDescription, MakesTheQFont)
{
    FontDescription description;
    description.faceName = "DejaVu Sans Mono";
    description.pointSize = 12;
    description.weight = 700;
    description.italic = 1;
    description.underline = 1;
    description.strikeOut = 1;
    const QFont font = description.toQFont();
    EXPECT_EQ(font.family(), "DejaVu Sans Mono");
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_TRUE(font.fixedPitch());

    const QFont plain = FontDescription::defaults().toQFont();
    EXPECT_EQ(plain.pointSize(), 9);
    EXPECT_FALSE(plain.bold() || plain.italic() || plain.underline() || plain.strikeOut());

    description.weight = 699;
    description.pitchAndFamily = 34; // FF_SWISS | VARIABLE_PITCH
    EXPECT_FALSE(description.toQFont().bold());
    EXPECT_FALSE(description.toQFont().fixedPitch());
}

} // namespace
