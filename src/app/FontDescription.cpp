#include "app/FontDescription.h"

#include "app/DecimalList.h"
#include "app/SettingsStore.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <limits>

namespace {

// The numbers of the "display" text, in their order.
constexpr std::array<int FontDescription::*, 14> displayFields = {
    &FontDescription::height,         &FontDescription::width,         &FontDescription::escapement,
    &FontDescription::orientation,    &FontDescription::weight,        &FontDescription::italic,
    &FontDescription::underline,      &FontDescription::strikeOut,     &FontDescription::charSet,
    &FontDescription::outPrecision,   &FontDescription::clipPrecision, &FontDescription::quality,
    &FontDescription::pitchAndFamily, &FontDescription::pointSize,
};

constexpr int normalWeight = 400;
constexpr int boldWeight = 700;
constexpr int pitchMask = 0x03;
constexpr int fixedPitch = 0x01;
constexpr int variablePitch = 0x02;
constexpr int familyMask = 0xF0;
constexpr int modernFamily = 0x30;

// Drawn when a fixed-pitch face is missing and fontconfig's substitute is proportional;
// it ships with every Debian desktop (fonts-dejavu-core).
constexpr auto fixedPitchFallback = "DejaVu Sans Mono";

// The families of the logical font and the style hints that stand for them.
constexpr std::pair<int, QFont::StyleHint> familyHints[] = {
    {0x10, QFont::Serif},      // FF_ROMAN
    {0x20, QFont::SansSerif},  // FF_SWISS
    {0x30, QFont::TypeWriter}, // FF_MODERN
    {0x40, QFont::Cursive},    // FF_SCRIPT
    {0x50, QFont::Decorative}, // FF_DECORATIVE
};

int familyOf(QFont::StyleHint hint)
{
    // Monospace is not in the table, so it is matched here to the family TypeWriter also gives.
    // Hints without an entry yield 0, no particular family.
    if (hint == QFont::Monospace)
        return modernFamily;
    for (const auto& [family, familyHint] : familyHints) {
        if (familyHint == hint)
            return family;
    }
    return 0;
}

// The command line runs without a GUI application, and so without a font database to ask.
bool fontsDrawn()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool fitsInt(qint64 number)
{
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

} // namespace

std::optional<FontDescription> FontDescription::parse(const QString& display, const QString& faceName)
{
    const auto numbers = DecimalList::parse(display, displayFields.size());
    // The list holds 64-bit numbers, so each is checked before the narrowing to int below; one
    // that does not fit rejects the whole description.
    if (!numbers || !std::all_of(numbers->begin(), numbers->end(), fitsInt))
        return std::nullopt;
    FontDescription description;
    for (std::size_t i = 0; i < displayFields.size(); ++i)
        description.*displayFields[i] = int(numbers->at(i));
    description.faceName = faceName.left(maxFaceNameLength);
    return description;
}

FontDescription FontDescription::systemFont()
{
    FontDescription description;
    description.pitchAndFamily = 0; // default pitch, any family
    // With no face name, faceFont falls back to the platform's general font.
    description.faceName.clear();
    return description;
}

FontDescription FontDescription::readOrRepair(SettingsStore& settings)
{
    const auto stored = parse(settings.readText(section, displayKey, {}),
                              settings.readText(section, faceNameKey, defaults().faceName));
    // A font that parses but has a size out of range is replaced for this call only; the stored
    // text stays as it is. Text that does not parse, including an empty one, has the defaults
    // written over it below.
    if (stored)
        return stored->pointSize >= minPointSize && stored->pointSize <= maxPointSize ? *stored
                                                                                      : systemFont();
    const FontDescription fallback = defaults();
    fallback.write(settings);
    return fallback;
}

QString FontDescription::displayText() const
{
    QList<qint64> numbers;
    for (auto field : displayFields)
        numbers.append(this->*field);
    return DecimalList::join(numbers);
}

void FontDescription::write(SettingsStore& settings) const
{
    settings.writeText(section, displayKey, displayText());
    settings.writeText(section, faceNameKey, faceName);
}

QFont FontDescription::faceFont() const
{
    // A default QFont is the platform's general font.
    QFont font = faceName.isEmpty() ? QFont() : QFont(faceName);
    const int family = pitchAndFamily & familyMask;
    const int pitch = pitchAndFamily & pitchMask;
    for (const auto& [knownFamily, hint] : familyHints) {
        if (knownFamily == family)
            font.setStyleHint(hint);
    }
    if (pitch == fixedPitch || pitch == variablePitch)
        font.setFixedPitch(pitch == fixedPitch);
    font.setBold(weight >= boldWeight);
    if (fontsDrawn() && !faceName.isEmpty() && !QFontDatabase::hasFamily(faceName))
        font.setFamily(substituteFamily(font));
    return font;
}

QString FontDescription::substituteFamily(const QFont& font) const
{
    // Name the face fontconfig draws, so that the label and the font dialog show it
    // rather than a face this desktop lacks; a fixed-pitch description keeps its
    // columns even where the substitute is proportional.
    const QFontInfo drawn(font);
    const bool wantsFixed = (pitchAndFamily & pitchMask) == fixedPitch;
    if (!wantsFixed || drawn.fixedPitch())
        return drawn.family();
    if (QFontDatabase::hasFamily(QString::fromLatin1(fixedPitchFallback)))
        return QString::fromLatin1(fixedPitchFallback);
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QString FontDescription::drawnFace() const
{
    return fontsDrawn() ? QFontInfo(toQFont()).family() : faceName;
}

QFont FontDescription::toQFont() const
{
    QFont font = faceFont();
    // setPointSize needs a positive size; otherwise the default size stays.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setItalic(italic != 0);
    font.setUnderline(underline != 0);
    font.setStrikeOut(strikeOut != 0);
    return font;
}

QFont FontDescription::toRichTextFont() const
{
    QFont font = faceFont();
    const int twentieths = pointSize * 20;
    if (twentieths > 0)
        font.setPointSizeF(twentieths / 20.0);
    // Only a value of exactly 1 counts here, while toQFont takes any nonzero one. Underline and
    // strikeout are not carried over.
    font.setItalic(italic == 1);
    return font;
}

FontDescription FontDescription::withFont(const QFont& font, int dotsPerInchY) const
{
    // Copying first keeps the character set, the precisions and the quality, which a QFont does
    // not supply here.
    FontDescription chosen = *this;
    // The dialog's size in tenths of a point, the tenths dropped; a font sized
    // in pixels is taken at the screen's resolution.
    const int tenths = font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 10)
                                             : qRound(font.pixelSize() * 720.0 / dotsPerInchY);
    // 10.5 points are 105 tenths and become 10. A font of 16 pixels at 96 dots per inch gives 16 *
    // 720 / 96 = 120 tenths, so 12 points.
    chosen.pointSize = tenths / 10;
    // Computed from the whole points, so both sizes agree: 10 points at 96 dots per inch give
    // 13.3, stored as -13.
    chosen.height = -qRound(chosen.pointSize * dotsPerInchY / 72.0);
    chosen.width = 0;
    chosen.escapement = 0;
    chosen.orientation = 0;
    chosen.weight = font.bold() ? boldWeight : normalWeight;
    chosen.italic = font.italic() ? 1 : 0;
    chosen.underline = font.underline() ? 1 : 0;
    chosen.strikeOut = font.strikeOut() ? 1 : 0;
    // A font the dialog made says nothing of its pitch or family: the face
    // itself tells the pitch, and a fixed-pitch face counts as modern.
    const bool fixed =
        font.resolveMask() & QFont::FixedPitchResolved ? font.fixedPitch() : QFontInfo(font).fixedPitch();
    int family = fixed ? modernFamily : 0;
    // A hint set explicitly wins over the guess from the pitch, even when it maps to no family.
    if (font.resolveMask() & QFont::StyleHintResolved)
        family = familyOf(font.styleHint());
    // A fixed-pitch face without a hint gives 0x30 | 0x01 = 49, a proportional one 2; faceFont
    // takes the same bits apart again.
    chosen.pitchAndFamily = family | (fixed ? fixedPitch : variablePitch);
    chosen.faceName = font.family().left(maxFaceNameLength);
    return chosen;
}
