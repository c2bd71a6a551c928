// The results font as the settings keep it: a description read from the
// "display" numbers and the face name writes back the same texts, and reads
// back as itself. The input is the face name, then the numbers' text.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "app/FontDescription.h"

using FuzzCheck::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString faceName = input.takeText();
    const QString display = input.restText();

    const std::optional<FontDescription> font = FontDescription::parse(display, faceName);
    if (!font)
        return 0;
    require(font->faceName.size() <= FontDescription::maxFaceNameLength,
            "the face name is cut to its length");
    require(faceName.startsWith(font->faceName), "the face name is the start of the one stored");
    require(font->faceName.isValidUtf16(), "the face name cut is still text");
    require(FontDescription::parse(font->displayText(), font->faceName) == font,
            "a description written reads back as itself");
    return 0;
}
