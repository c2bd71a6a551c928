#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>

// The bytes of one fuzz input, taken from the front as the values a target
// needs. Once they run out every value is zero or empty, so that any input,
// the empty one too, drives the target.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size);

    bool empty() const { return bytes_.isEmpty(); }

    std::uint8_t takeByte();
    bool takeBool() { return (takeByte() & 1) != 0; }
    std::uint16_t takeUint16() { return static_cast<std::uint16_t>(takeNumber(2)); }
    std::uint32_t takeUint32() { return static_cast<std::uint32_t>(takeNumber(4)); }
    std::int64_t takeInt64() { return static_cast<std::int64_t>(takeNumber(8)); }
    // A number from `low` to `high`, both included.
    std::int64_t takeInRange(std::int64_t low, std::int64_t high);

    // At most `count` bytes.
    QByteArray takeBytes(qsizetype count);
    // A piece whose length is the next byte: a short field among others.
    QByteArray takePiece() { return takeBytes(takeByte()); }
    QString takeText() { return QString::fromUtf8(takePiece()); }
    // All that is left.
    QByteArray rest();
    QString restText() { return QString::fromUtf8(rest()); }

private:
    // The next `width` bytes as a little-endian number.
    std::uint64_t takeNumber(int width);

    QByteArrayView bytes_;
};
