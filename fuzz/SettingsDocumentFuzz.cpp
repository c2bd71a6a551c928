// The settings file's reader and writer. A document written out is the file it
// was read from (a last line given its line feed), and a value set in it, coded as the program codes its
// values, reads back as set, leaving the other values alone. The input is a section name, two key names, a
// value and an integer, then the file's bytes.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "app/SettingsDocument.h"

using FuzzCheck::require;

namespace {

void checkCodecs(const QString& text, int number)
{
    require(SettingsDocument::decodeText(SettingsDocument::encodeText(text)) == text,
            "a text value round-trips");
    require(SettingsDocument::decodeInt(SettingsDocument::encodeInt(number)) == number,
            "an integer value round-trips");
    // The coded forms are single lines, so no value can start a line of its own.
    require(!SettingsDocument::encodeText(text).contains(u'\n') &&
                !SettingsDocument::encodeText(text).contains(u'\r'),
            "a coded text is one line");
    const QString decoded = SettingsDocument::decodeText(text);
    require(SettingsDocument::decodeText(SettingsDocument::encodeText(decoded)) == decoded,
            "a decoded text codes again to the same text");
}

// Sets `key` in `section` and reads back, from the document and from the file
// written, that value and that of another key, `other`, which it leaves alone.
void checkSetValue(SettingsDocument document, const QString& section, const QString& key,
                   const QString& other, const QString& raw)
{
    const std::optional<QString> otherBefore = document.rawValue(section, other);
    if (!document.setRawValue(section, key, raw))
        return;
    require(document.rawValue(section, key) == raw, "a value set reads back at once");
    const std::optional<SettingsDocument> reread = SettingsDocument::parse(document.toBytes());
    require(reread.has_value(), "a written document reads");
    require(reread->rawValue(section, key) == raw, "a value set reads back from the written file");
    if (other.compare(key, Qt::CaseInsensitive) != 0)
        require(reread->rawValue(section, other) == otherBefore, "setting a value leaves the others alone");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString section = input.takeText();
    const QString key = input.takeText();
    const QString other = input.takeText();
    const QString value = input.takeText();
    const int number = static_cast<int>(input.takeUint32());
    const QByteArray bytes = input.rest();

    checkCodecs(value, number);
    const std::optional<SettingsDocument> document = SettingsDocument::parse(bytes);
    if (!document)
        return 0;
    const QByteArray written = document->toBytes();
    require(written == (bytes.isEmpty() || bytes.endsWith('\n') ? bytes : bytes + '\n'),
            "a document is written back byte for byte");
    const std::optional<SettingsDocument> reread = SettingsDocument::parse(written);
    require(reread.has_value(), "a written document reads");
    require(reread->toBytes() == written, "a written document reads back as itself");
    require(reread->rawValue(section, key) == document->rawValue(section, key),
            "a value reads the same from the written file");

    checkSetValue(*document, section, key, other, SettingsDocument::encodeText(value));
    checkSetValue(*document, section, key, other, SettingsDocument::encodeInt(number));
    return 0;
}
