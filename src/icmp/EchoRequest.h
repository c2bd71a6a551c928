#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// One ICMP echo request (type 8, code 0): identifier and sequence in host
// byte order, followed by its data.
struct EchoRequest {
    std::uint16_t identifier = 0;
    std::uint16_t sequence = 0;
    QByteArray data;

    // The 8 + data-length bytes of the message, with the Internet checksum.
    QByteArray toBytes() const;

    // Data of `dataLength` bytes that starts with `sendTime` (4 bytes, host byte
    // order) and goes on with what `base` holds from offset 12 of the message
    // on, then zeros. `base` is the whole send buffer, header included, so a
    // payload text written at its start keeps what header and clock leave of it.
    static QByteArray timedData(std::uint32_t sendTime, int dataLength, QByteArrayView base = {});
};
