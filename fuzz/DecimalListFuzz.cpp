// Comma-separated decimal lists as the settings keep them: a list read writes
// back as a list that reads the same, and any list written reads back. The
// input is the count asked for, then the text.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "app/DecimalList.h"

#include <QtEndian>

using FuzzCheck::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const qsizetype count = 1 + input.takeByte() % 16;
    const QString text = input.restText();

    const std::optional<QList<qint64>> numbers = DecimalList::parse(text, count);
    require(!numbers || numbers->size() == count, "a list read has the count asked for");
    if (numbers)
        require(DecimalList::parse(DecimalList::join(*numbers), count) == numbers,
                "a list written reads back");

    // The text's bytes as numbers, written and read back.
    QList<qint64> written;
    const QByteArray bytes = text.toUtf8();
    for (qsizetype i = 0; i < count; ++i)
        written << qint64(qFromUnaligned<quint64>(bytes.leftJustified(8 * count, '\0').constData() + 8 * i));
    require(DecimalList::parse(DecimalList::join(written), count) == written, "any list written reads back");
    return 0;
}
