/*
 * Translates ICMP errors and local errno values into one set of status codes, and those codes into
 * the text shown to the user. Both translations share codes, so a missing route reads the same
 * whether a router or this host reports it.
 */
#include "icmp/EchoStatus.h"

#include <cerrno>

namespace EchoStatus {

// Searches the table in order and compares exact codes. The table also covers codes that neither
// translation below returns, such as 11255.
QString text(std::uint32_t status)
{
    struct Entry {
        std::uint32_t status;
        const char* text;
    };
    static constexpr Entry kTexts[] = {
        {11001, "Buffer to small."},
        {11002, "type 3: Net unreachable"},
        {11003, "type 3: Host unreachable"},
        {11004, "type 3: Protocol unreachable"},
        {11005, "type 3: Port unreachable"},
        {11006, "No resources."},
        {11007, "Bad option."},
        {11008, "Hardware error."},
        {11009, "Packet too big."},
        {11010, "Request timed out."},
        {11011, "Bad request."},
        {11012, "Bad route."},
        {11013, "type 11"},
        {11014, "type 11: Fragment reassembly time exceeded"},
        {11015, "type 12: Parameter problem"},
        {11016, "type 4: Source quench"},
        {11017, "Option too big."},
        {11018, "Bad destination."},
        {11019, "Address deleted."},
        {11020, "Spec MTU change."},
        {11021, "MTU change."},
        {11022, "Unload."},
        {11050, "General failure."},
        {11255, "Pending."},
    };
    for (const Entry& entry : kTexts) {
        if (entry.status == status)
            return QString::fromLatin1(entry.text);
    }
    // Success, 0, has no entry of its own and ends here, as does a code the table lacks.
    return QStringLiteral("type 0");
}

// Type 11 with code 0 gives 11013 and so the text "type 11", while code 1 gives 11014. A type
// without a case becomes kGeneralFailure.
std::uint32_t fromIcmpError(int type, int code)
{
    enum { kDestUnreachable = 3, kSourceQuenchType = 4, kTimeExceeded = 11, kParamProblem = 12 };
    switch (type) {
    case kDestUnreachable:
        switch (code) {
        case 0:  // network
        case 6:  // network unknown
        case 9:  // network administratively prohibited
        case 11: // network unreachable for the type of service
            return kNetUnreachable;
        case 2:
            return kProtocolUnreachable;
        case 3:
            return kPortUnreachable;
        case 4: // fragmentation needed with Don't Fragment set
            return kPacketTooBig;
        case 5: // source route failed
            return kBadRoute;
        // Code 1, host unreachable, and code 13, communication prohibited, both end here as 11003.
        default: // host and every filtering or precedence code
            return kHostUnreachable;
        }
    case kSourceQuenchType:
        return kSourceQuench;
    case kTimeExceeded:
        return code == 1 ? kTtlExpiredReassembly : kTtlExpiredTransit;
    case kParamProblem:
        return kParameterProblem;
    default:
        return kGeneralFailure;
    }
}

// EMSGSIZE, a datagram too large to send unfragmented, gets the same 11009 as a router's type 3,
// code 4.
std::uint32_t fromLocalError(int errnoValue)
{
    switch (errnoValue) {
    case ENETUNREACH:
        return kNetUnreachable;
    case EHOSTUNREACH:
        return kHostUnreachable;
    case EMSGSIZE:
        return kPacketTooBig;
    case ENOBUFS:
    case ENOMEM:
        return kNoResources;
    default:
        return kGeneralFailure;
    }
}

} // namespace EchoStatus
