/*
 * Takes values off the front of a view of the caller's buffer, which must outlive this object; the
 * order of calls decides which bytes each value gets.
 */
#include "FuzzInput.h"

FuzzInput::FuzzInput(const std::uint8_t* data, std::size_t size)
    : bytes_(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
{
}

std::uint8_t FuzzInput::takeByte()
{
    return static_cast<std::uint8_t>(takeNumber(1));
}

std::int64_t FuzzInput::takeInRange(std::int64_t low, std::int64_t high)
{
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    // The full 64-bit range has a span of UINT64_MAX, where span + 1 would wrap to zero and the
    // modulo would divide by it.
    const std::uint64_t offset = span == UINT64_MAX ? takeNumber(8) : takeNumber(8) % (span + 1);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + offset);
}

QByteArray FuzzInput::takeBytes(qsizetype count)
{
    const QByteArrayView taken = bytes_.first(qMin(count, bytes_.size()));
    bytes_ = bytes_.sliced(taken.size());
    return taken.toByteArray();
}

QByteArray FuzzInput::rest()
{
    return takeBytes(bytes_.size());
}

std::uint64_t FuzzInput::takeNumber(int width)
{
    std::uint64_t value = 0;
    for (int i = 0; i < width && !bytes_.isEmpty(); ++i) {
        // Bytes 0x34 0x12 give 0x1234; a lone 0x34 gives 0x34.
        value |= std::uint64_t(static_cast<std::uint8_t>(bytes_.front())) << (8 * i);
        bytes_ = bytes_.sliced(1);
    }
    return value;
}
