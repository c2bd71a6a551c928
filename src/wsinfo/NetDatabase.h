#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Number-to-name look-ups in the system's services and protocols databases
// (/etc/services and /etc/protocols through the name service switch). They use
// the reentrant calls, so any thread may ask.
class NetDatabase {
public:
    struct Protocol {
        QString name;
        QStringList aliases;
    };
    struct Service {
        QString name;
        QStringList aliases;
    };

    // The service on `port` for `protocol` ("tcp" or "udp").
    static std::optional<Service> serviceByPort(int port, const char* protocol);
    static std::optional<Protocol> protocolByNumber(int number);
};
