#pragma once

#include <QString>

// Name of an ICMP type for the reply lines, for example "Time Exceed";
// "Out-of-range" for a type outside 0 to 16.
QString icmpTypeName(int type);
