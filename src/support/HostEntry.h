#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What a host lookup found: the official name, the other names (aliases,
// including those of a CNAME chain) and every IPv4 address, in host byte
// order and in the resolver's order.
struct HostEntry {
    QString officialName;
    QStringList aliases;
    QList<quint32> addresses;
};

Q_DECLARE_METATYPE(HostEntry)
