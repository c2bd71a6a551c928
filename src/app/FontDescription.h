#pragma once

#include <QFont>
#include <QString>
#include <optional>

class SettingsStore;

// The one font of all results panes and printouts, kept in section "fonts" as the
// fourteen numbers of "display" and the face name of "displayFontName". The fields
// after `weight` up to `pitchAndFamily` are 8-bit values of the logical font.
// The member defaults are the default description.
struct FontDescription {
    static constexpr auto section = "fonts";
    static constexpr auto displayKey = "display";
    static constexpr auto faceNameKey = "displayFontName";
    static constexpr qsizetype maxFaceNameLength = 31;
    // The sizes the font dialog offers; no font can be made at any other.
    static constexpr int minPointSize = 1;
    static constexpr int maxPointSize = 1638;

    int height = -12;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    int charSet = 0;
    int outPrecision = 3;
    int clipPrecision = 2;
    int quality = 1;
    int pitchAndFamily = 49; // FF_MODERN | FIXED_PITCH
    int pointSize = 9;
    QString faceName = QStringLiteral("Courier New");

    // A description from the "display" text, when it holds exactly fourteen numbers;
    // the face name is cut to `maxFaceNameLength` characters.
    static std::optional<FontDescription> parse(const QString& display, const QString& faceName);
    static FontDescription defaults() { return {}; }
    // The platform's general font (an empty face name) at 9 points.
    static FontDescription systemFont();
    // Reads both keys; when "display" does not parse, returns the defaults and writes
    // both keys back. A stored description no font can be made from gives the
    // system font for this run, and the store keeps what the user chose.
    static FontDescription readOrRepair(SettingsStore& settings);

    // The "display" text: "%d,%d,...,%d", fourteen numbers.
    QString displayText() const;
    void write(SettingsStore& settings) const;
    // The font of the plain results panes and of printouts.
    QFont toQFont() const;
    // The character format the rich-text panes take: face, size in twentieths of
    // a point, pitch and family, bold from weight 700, italic when the flag is 1;
    // no underline or strike-out.
    QFont toRichTextFont() const;
    // The face the fonts above are drawn in: the stored face where this desktop has
    // it, else its substitute (the stored face on the command line, which draws
    // nothing). `faceName` stays what the user chose.
    QString drawnFace() const;

    // This description with the face, size, weight and style of `font`, as the
    // font dialog hands it over, at a screen of `dotsPerInchY`: the height is the
    // character height in pixels, negative; the size whole points, the tenths
    // dropped. What a QFont does not carry (character set, precisions, quality)
    // stays as it was. Stored and read back, it makes the same font again.
    FontDescription withFont(const QFont& font, int dotsPerInchY) const;

    bool operator==(const FontDescription&) const = default;

private:
    // The face with its pitch, family and weight, without size or style.
    QFont faceFont() const;
    // The family drawn for `font`, whose face this desktop lacks.
    QString substituteFamily(const QFont& font) const;
};
