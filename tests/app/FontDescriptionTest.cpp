/*
 * Pins down how a font moves between its three forms: the stored line of fourteen numbers with a
 * face name beside it, the fields of FontDescription, and the QFont that is drawn or comes back
 * from the dialog. parse() is checked against displayText(), toQFont() against withFont(), and
 * readOrRepair() against real settings files. The file tests compare the file's bytes or read it
 * through a second store, so they see what was really written. The tests that make fonts expect
 * the DejaVu faces to be installed.
 */
#include "app/FontDescription.h"
#include "app/SettingsStore.h"
#include "fixtures/TestFiles.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

namespace {

// The height comes first and the point size last: 9 points at 96 dots per inch are 9 * 96 / 72 =
// 12 pixels, written as -12. The fifth number, 400, is the normal weight.
const char* const defaultDisplay = "-12,0,0,0,400,0,0,0,0,3,2,1,49,9";

TEST(FontDescription, DefaultsAreCourierNewNinePoints)
{
    const FontDescription font = FontDescription::defaults();
    EXPECT_EQ(font.displayText(), defaultDisplay);
    EXPECT_EQ(font.faceName, "Courier New");
}

TEST(FontDescription, ParsesFourteenNumbersInTheirOrder)
{
    // All fourteen numbers differ from those of the default line, so a field that parse() left at
    // its default would show.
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
    // Writing the fields out again gives the same line, which also checks their order on the way
    // back.
    EXPECT_EQ(font->displayText(), "-16,7,1,2,700,1,1,1,204,4,3,5,34,12");
}

TEST(FontDescription, RejectsAnythingButFourteenNumbers)
{
    // The line is taken whole or not at all. One number too few or too many, an empty field, a
    // character after the last number or a value that does not fit an int gives no description,
    // even if the other numbers are good.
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

// The path names a file that does not exist yet; each test makes it, through a store or by hand.
class FontSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.path() + "/Lanterna 3.00.conf";
};

TEST_F(FontSettingsTest, UnparsableDisplayFallsBackAndOverwritesBothKeys)
{
    // No display key at all, a line of 13 numbers, and text that has no numbers.
    const char* const stored[] = {nullptr, "-12,0,0,0,700,0,0,0,0,3,2,1,49", "junk"};
    for (const char* display : stored) {
        QFile::remove(path);
        {
            // The inner block ends this store before the next one opens the file, as between two
            // runs of the program.
            SettingsStore store(path);
            if (display)
                store.writeText("fonts", "display", display);
            // Arial is a good face name, yet it must go too: the two keys describe one font and
            // are replaced together.
            store.writeText("fonts", "displayFontName", "Arial");
        }
        SettingsStore store(path);
        EXPECT_EQ(FontDescription::readOrRepair(store), FontDescription::defaults()) << display;

        // A fresh store shows that the repair was written and not just returned.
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
    // The bytes are kept as written, so that even a rewrite with equal values but another layout
    // would be noticed.
    const QByteArray before = file.readAll();

    EXPECT_EQ(FontDescription::readOrRepair(store), chosen);
    file.seek(0);
    EXPECT_EQ(file.readAll(), before) << "nothing is written back";
}

TEST_F(FontSettingsTest, DescriptionWrittenByHandWithoutQuotesIsReadAndKept)
{
    // Unquoted values, a face name with blanks in it and blanks around one of the equals signs all
    // have to be accepted as they stand.
    const QByteArray file = "[fonts]\n"
                            "displayFontName = Nimbus Mono PS\n"
                            "display=-13,0,0,0,700,0,0,0,0,3,2,1,49,10\n";
    ASSERT_TRUE(writeAll(path, file));
    SettingsStore store(path);
    const FontDescription font = FontDescription::readOrRepair(store);
    EXPECT_EQ(font.faceName, "Nimbus Mono PS");
    EXPECT_EQ(font.height, -13);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.pointSize, 10);
    EXPECT_EQ(readAll(path), file) << "nothing is written back";
}

TEST_F(FontSettingsTest, PointSizeNoFontIsMadeAtGivesTheSystemFontForTheRun)
{
    const FontDescription system = FontDescription::systemFont();
    EXPECT_EQ(system.pointSize, 9);
    EXPECT_EQ(system.faceName, "");
    // The second value says whether the size is kept. 1 and 1638 are the smallest and the largest
    // that are; 0, -5, 1639 and INT_MAX lie outside and give the system font.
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

        // The description that comes back is replaced as a whole, face included. Unlike a line
        // that cannot be parsed, one with such a size is not repaired in the file.
        EXPECT_EQ(FontDescription::readOrRepair(store), kept ? stored : system) << points;
        EXPECT_EQ(readAll(path), before) << "the stored choice stays: " << points;
    }
}

TEST(FontDescription, MakesTheQFont)
{
    FontDescription description;
    description.faceName = "DejaVu Sans Mono";
    description.pointSize = 12;
    // 700 is the lowest weight that makes the font bold; 699, tried below, does not.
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
    // The pitch is in the two low bits of pitchAndFamily. The default 49 gives 49 & 3 = 1, fixed;
    // 34 gives 34 & 3 = 2, variable.
    EXPECT_TRUE(font.fixedPitch());

    const QFont plain = FontDescription::defaults().toQFont();
    EXPECT_EQ(plain.pointSize(), 9);
    EXPECT_FALSE(plain.bold() || plain.italic() || plain.underline() || plain.strikeOut());

    description.weight = 699;
    description.pitchAndFamily = 34; // FF_SWISS | VARIABLE_PITCH
    EXPECT_FALSE(description.toQFont().bold());
    EXPECT_FALSE(description.toQFont().fixedPitch());
}

TEST(FontDescription, AFaceThisDesktopLacksIsDrawnInOneItHasAndKeepsItsPitch)
{
    const QString missing = "Lanterna No Such Face";
    // Without this check the test would prove nothing on a desktop that happened to have such a
    // face.
    ASSERT_FALSE(QFontDatabase::hasFamily(missing));

    // Fixed pitch: fontconfig's substitute if it is fixed too, else the fall-back face.
    FontDescription fixed;
    fixed.faceName = missing;
    const QFont drawn = fixed.toQFont();
    // The QFont names a face that is really installed, so the name can be shown to the user as the
    // one drawn.
    EXPECT_TRUE(QFontDatabase::hasFamily(drawn.family())) << drawn.family().toStdString();
    EXPECT_TRUE(QFontInfo(drawn).fixedPitch()) << drawn.family().toStdString();
    EXPECT_EQ(fixed.drawnFace(), QFontInfo(drawn).family());
    EXPECT_EQ(fixed.toRichTextFont().family(), drawn.family());
    EXPECT_EQ(fixed.faceName, missing) << "the stored choice stays";
    // Nothing on a Debian desktop answers this name with a fixed face, so the fall-back shows.
    EXPECT_EQ(drawn.family(), "DejaVu Sans Mono");

    // The default face resolves the same way wherever it is missing.
    if (!QFontDatabase::hasFamily("Courier New")) {
        // Run only where the default face is missing; where it is installed there is nothing to
        // replace.
        const QFont courier = FontDescription::defaults().toQFont();
        EXPECT_TRUE(QFontDatabase::hasFamily(courier.family()));
        EXPECT_TRUE(QFontInfo(courier).fixedPitch()) << courier.family().toStdString();
    }

    // A proportional description takes fontconfig's pick as it is, named.
    FontDescription proportional = fixed;
    // Same missing face, but a variable pitch, so the substitute need not be a fixed one.
    proportional.pitchAndFamily = 34; // FF_SWISS | VARIABLE_PITCH
    EXPECT_TRUE(QFontDatabase::hasFamily(proportional.toQFont().family()));
    EXPECT_EQ(proportional.drawnFace(), QFontInfo(proportional.toQFont()).family());

    // A face this desktop has is drawn as stored.
    FontDescription present;
    present.faceName = "DejaVu Serif";
    // 18 & 3 = 2, a variable pitch to match a proportional face.
    present.pitchAndFamily = 18;
    EXPECT_EQ(present.toQFont().family(), "DejaVu Serif");
    EXPECT_EQ(present.drawnFace(), "DejaVu Serif");
}

TEST(FontDescription, AStoredLineMakesAFontThatStoresTheSameLine)
{
    // The heights follow from the point size, the resolution and rounding to the nearest pixel: 10
    // points at 120 dots per inch are 16.7, so -17, and 8 points at 96 are 10.7, so -11. A line
    // with any other height would not come back the same.
    const std::pair<const char*, int> cases[] = {
        {defaultDisplay, 96},
        {"-13,0,0,0,700,0,0,0,0,3,2,1,49,10", 96},
        {"-16,0,0,0,400,1,1,1,204,3,2,1,34,12", 96}, // Swiss, variable pitch, Cyrillic
        {"-32,0,0,0,700,1,0,0,0,4,3,5,18,24", 96},   // Roman, variable pitch
        {"-17,0,0,0,400,0,0,0,0,3,2,1,49,10", 120},
        {"-11,0,0,0,400,0,1,0,0,3,2,1,65,8", 96}, // Script, fixed pitch
    };
    for (const auto& [display, dotsPerInch] : cases) {
        const auto stored = FontDescription::parse(display, "DejaVu Sans Mono");
        ASSERT_TRUE(stored) << display;
        // A QFont has no place for the character set, such as the 204 of the third line, so
        // withFont() has to keep it from the description it is called on.
        const FontDescription again = stored->withFont(stored->toQFont(), dotsPerInch);
        EXPECT_EQ(again.displayText(), display) << "at " << dotsPerInch << " dpi";
        EXPECT_EQ(again.faceName, "DejaVu Sans Mono");
    }
}

TEST(FontDescription, TheDialogsFontBecomesTheDescription)
{
    // Three values that a QFont does not give. The character set must survive the change of font,
    // while the width and the escapement must go back to 0, as the expected line shows.
    FontDescription base;
    base.charSet = 204;
    base.width = 7;
    base.escapement = 900;

    QFont bold("DejaVu Sans Mono");
    bold.setPointSize(10);
    bold.setBold(true);
    const FontDescription chosen = base.withFont(bold, 96);
    EXPECT_EQ(chosen.displayText(), "-13,0,0,0,700,0,0,0,204,3,2,1,49,10");
    EXPECT_EQ(chosen.faceName, "DejaVu Sans Mono");

    // Tenths of a point are dropped; a size in pixels counts at the screen's resolution.
    QFont fractional("DejaVu Sans");
    // 10.5 points become 10, cut and not rounded up.
    fractional.setPointSizeF(10.5);
    EXPECT_EQ(base.withFont(fractional, 96).pointSize, 10);
    QFont pixels("DejaVu Sans");
    // 20 pixels at 120 dots per inch are 20 * 72 / 120 = 12 points, and the height stays the 20
    // pixels asked for.
    pixels.setPixelSize(20);
    EXPECT_EQ(base.withFont(pixels, 120).pointSize, 12);
    EXPECT_EQ(base.withFont(pixels, 120).height, -20);

    // A demibold face counts as bold; a font that says nothing of its pitch takes the face's.
    QFont demibold("DejaVu Sans");
    demibold.setPointSize(11);
    demibold.setWeight(QFont::DemiBold);
    const FontDescription proportional = base.withFont(demibold, 96);
    // The description stores one bold weight, so demibold becomes 700 too.
    EXPECT_EQ(proportional.weight, 700);
    EXPECT_EQ(proportional.pitchAndFamily, 2);
    QFont mono("DejaVu Sans Mono");
    // Just the two pitch bits are compared; the family bits above them are left open.
    EXPECT_EQ(base.withFont(mono, 96).pitchAndFamily & 0x03, 1);

    // The limit of 31 characters holds for a face from the dialog as it does for one that is
    // parsed.
    QFont longName(QString(40, 'F'));
    EXPECT_EQ(base.withFont(longName, 96).faceName, QString(31, 'F'));
}

TEST(FontDescription, TheRichTextFormatHasNoUnderlineOrStrikeOut)
{
    // Italic, underline and strike-out are all set to 1 here, so the two that are missing below
    // were dropped by toRichTextFont().
    const auto stored = FontDescription::parse("-13,0,0,0,700,1,1,1,0,3,2,1,34,10", "DejaVu Sans");
    ASSERT_TRUE(stored);
    const QFont rich = stored->toRichTextFont();
    EXPECT_EQ(rich.family(), "DejaVu Sans");
    EXPECT_EQ(rich.pointSizeF(), 10.0);
    EXPECT_TRUE(rich.bold());
    EXPECT_TRUE(rich.italic());
    EXPECT_FALSE(rich.underline());
    EXPECT_FALSE(rich.strikeOut());
    EXPECT_FALSE(rich.fixedPitch());

    FontDescription flags = *stored;
    // toQFont() takes a value other than 0 as italic, so the same 2 gives an italic font there and
    // an upright one here.
    flags.italic = 2; // only 1 means italic in the character format
    flags.weight = 699;
    EXPECT_FALSE(flags.toRichTextFont().italic());
    EXPECT_FALSE(flags.toRichTextFont().bold());
    EXPECT_TRUE(flags.toQFont().italic());
}

} // namespace
