#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The settings file in memory: "[Section]" headers, "Key=value" lines, blank lines
// and ';' or '#' comments, all kept in their order and byte for byte, so that a
// rewrite changes only the line of the value written. A line of no known kind (a
// stray word, a key above the first section or under a broken header) is kept as
// it stands and never read. Values stay as their raw text, blanks around them
// trimmed; the codecs below give them a type: integers are bare decimals, texts
// are written double-quoted with C-style escapes and read as INI files are read
// elsewhere, so that a value written by hand without quotes counts.
class SettingsDocument {
public:
    // nullopt when the bytes cannot be read as text (invalid UTF-8 or a NUL byte):
    // the caller treats that as damage.
    static std::optional<SettingsDocument> parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    // The raw value of the first matching key; names compare without regard to case.
    std::optional<QString> rawValue(const QString& section, const QString& key) const;
    // Replaces the value of an existing key (keeping its spelling) or adds the key,
    // and the section when needed. False when the names cannot be written.
    bool setRawValue(const QString& section, const QString& key, const QString& rawValue);

    static QString encodeInt(int value);
    static std::optional<int> decodeInt(const QString& raw);
    static QString encodeText(const QString& text);
    // Within one pair of enclosing double quotes, the text between them, its
    // escapes undone when all of them are escapes; otherwise the raw text itself.
    static QString decodeText(const QString& raw);

private:
    struct Line {
        QString key; // empty for a blank or comment line
        QString value;
        QString text; // the line as it goes to the file, up to its line feed
    };
    struct Section {
        QString name;   // empty above the first section and under a broken header
        QString header; // the header line as it goes to the file; empty above the first section
        std::vector<Line> lines;
    };

    Line* find(const QString& section, const QString& key);
    const Line* find(const QString& section, const QString& key) const;
    // The end of a line this document adds: CR LF in a file that ends its lines so.
    QString newLineEnd() const { return crLf_ ? QStringLiteral("\r") : QString(); }

    std::vector<Section> sections_{Section{}};
    bool crLf_ = false;
    bool byteOrderMark_ = false;
};
