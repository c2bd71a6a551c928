#include "app/FontDescription.h"

#include "app/DecimalList.h"
#include "app/SettingsStore.h"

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

constexpr int boldWeight = 700;
constexpr int pitchMask = 0x03;
constexpr int fixedPitch = 0x01;

bool fitsInt(qint64 number)
{
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

} // namespace

std::optional<FontDescription> FontDescription::parse(const QString& display, const QString& faceName)
{
    const auto numbers = DecimalList::parse(display, displayFields.size());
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
    description.faceName.clear();
    return description;
}

FontDescription FontDescription::readOrRepair(SettingsStore& settings)
{
    const auto stored = parse(settings.readText(section, displayKey, {}),
                              settings.readText(section, faceNameKey, defaults().faceName));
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

QFont FontDescription::toQFont() const
{
    // A default QFont is the platform's general font.
    QFont font = faceName.isEmpty() ? QFont() : QFont(faceName);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(weight >= boldWeight);
    font.setItalic(italic != 0);
    font.setUnderline(underline != 0);
    font.setStrikeOut(strikeOut != 0);
    if ((pitchAndFamily & pitchMask) == fixedPitch) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
    return font;
}
