#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <span>

// The one list of the keys result records may hold, whatever the tool: a key
// means the same and is written the same way in every record, so that a
// script reading "port" or "rtt_ms" from one tool can read it from all.
// README.md shows the same table.
class ResultVocabulary {
public:
    // How a key's value is written, beyond its JSON type.
    enum class Form {
        Text,         // a string
        Line,         // a string whose line breaks are "\n", never CR
        Flag,         // true or false
        Count,        // a whole number, 0 or more
        Integer,      // a whole number of no unit (an id, a code, a status)
        Microseconds, // a whole number; the key ends in "_us"
        Milliseconds, // a whole number; the key ends in "_ms"
        Seconds,      // a number of seconds
        Percent,      // a number from 0 to 100
        Port,         // a whole number from 0 to 65535
        Address,      // an IP address in its canonical text ("192.0.2.1", "2001:db8::1")
        DateTime,     // ISO 8601 with its offset ("2027-01-03T05:20:00.000Z")
        Date,         // an ISO 8601 day ("2027-01-03")
        List,         // an array
        Any,          // any value: a setting as stored, whatever its type
    };

    struct Key {
        const char* name;
        Form form;
        // A key that may be null where the value does not exist (a round trip
        // when nothing answered): it is null then, never left out.
        bool nullable;
        const char* meaning;
    };

    static std::span<const Key> keys();
    // The form in words, as README.md's table has it ("whole microseconds").
    static QString formText(Form form);
    static const Key* find(QStringView name);
    // What a record breaks of the table: each key outside it, and each value
    // not written as the table says ("rtt_ms: not a whole number"). Empty
    // when the record keeps to it.
    static QStringList problems(const QJsonObject& record);
    // Whether `value` is written as `form` says (null aside).
    static bool fits(Form form, const QJsonValue& value);
};
