/*
 * Maps an ICMP type number to its label by using the number as the index into a fixed table, with
 * one common text for numbers outside it.
 */
#include "icmp/IcmpTypeNames.h"

#include <array>

QString icmpTypeName(int type)
{
    // The position is the type, so an entry must not be moved or left out: "Echo" has to stay at 8
    // and "Time Exceed" at 11.
    static constexpr std::array<const char*, 17> kNames = {"Echo Reply",
                                                           "ICMP 1",
                                                           "ICMP 2",
                                                           "Dest unreachable",
                                                           "Source Quench",
                                                           "Redirect",
                                                           "6",
                                                           "7",
                                                           "Echo",
                                                           "9",
                                                           "10",
                                                           "Time Exceed",
                                                           "Param Problem",
                                                           "Timestamp",
                                                           "Timestamp reply",
                                                           "InfoRqst",
                                                           "InfoRply"};
    // Both ends are tested before the number is used as an index: 16 gives "InfoRply", 17 and -1
    // give "Out-of-range".
    if (type < 0 || type >= int(kNames.size()))
        return QStringLiteral("Out-of-range");
    return QString::fromLatin1(kNames[type]);
}
