/*
 * Translates errno, h_errno and getaddrinfo() codes into Windows Sockets codes, and those codes
 * into text for the user. The three translating functions only return a code; it becomes the last
 * error when a caller passes it to setLastSocketsError(). That value is kept per thread, and
 * ParseSocketsError() words it.
 */
#include "support/SocketsError.h"

#include <cerrno>
#include <netdb.h>

namespace {

struct ErrorInfo {
    int code;
    const char* name;
    const char* text;
};

// Source of the names and texts in socketsErrorText(); a code without a row here is reported as
// unknown.
constexpr ErrorInfo kErrors[] = {
    {WSAEINTR, "WSAEINTR", "Interrupted function call"},
    {WSAEBADF, "WSAEBADF", "Bad file descriptor"},
    {WSAEACCES, "WSAEACCES", "Permission denied"},
    {WSAEFAULT, "WSAEFAULT", "Bad address"},
    {WSAEINVAL, "WSAEINVAL", "Invalid argument"},
    {WSAEMFILE, "WSAEMFILE", "Too many open sockets"},
    {WSAEWOULDBLOCK, "WSAEWOULDBLOCK", "Resource temporarily unavailable"},
    {WSAEINPROGRESS, "WSAEINPROGRESS", "Operation now in progress"},
    {WSAEALREADY, "WSAEALREADY", "Operation already in progress"},
    {WSAENOTSOCK, "WSAENOTSOCK", "Socket operation on a non-socket"},
    {WSAEDESTADDRREQ, "WSAEDESTADDRREQ", "Destination address required"},
    {WSAEMSGSIZE, "WSAEMSGSIZE", "Message too long"},
    {WSAEPROTOTYPE, "WSAEPROTOTYPE", "Protocol wrong type for socket"},
    {WSAENOPROTOOPT, "WSAENOPROTOOPT", "Bad protocol option"},
    {WSAEPROTONOSUPPORT, "WSAEPROTONOSUPPORT", "Protocol not supported"},
    {WSAESOCKTNOSUPPORT, "WSAESOCKTNOSUPPORT", "Socket type not supported"},
    {WSAEOPNOTSUPP, "WSAEOPNOTSUPP", "Operation not supported"},
    {WSAEPFNOSUPPORT, "WSAEPFNOSUPPORT", "Protocol family not supported"},
    {WSAEAFNOSUPPORT, "WSAEAFNOSUPPORT", "Address family not supported by protocol family"},
    {WSAEADDRINUSE, "WSAEADDRINUSE", "Address already in use"},
    {WSAEADDRNOTAVAIL, "WSAEADDRNOTAVAIL", "Cannot assign requested address"},
    {WSAENETDOWN, "WSAENETDOWN", "Network is down"},
    {WSAENETUNREACH, "WSAENETUNREACH", "Network is unreachable"},
    {WSAENETRESET, "WSAENETRESET", "Network dropped connection on reset"},
    {WSAECONNABORTED, "WSAECONNABORTED", "Software caused connection abort"},
    {WSAECONNRESET, "WSAECONNRESET", "Connection reset by peer"},
    {WSAENOBUFS, "WSAENOBUFS", "No buffer space available"},
    {WSAEISCONN, "WSAEISCONN", "Socket is already connected"},
    {WSAENOTCONN, "WSAENOTCONN", "Socket is not connected"},
    {WSAESHUTDOWN, "WSAESHUTDOWN", "Cannot send after socket shutdown"},
    {WSAETIMEDOUT, "WSAETIMEDOUT", "Connection timed out"},
    {WSAECONNREFUSED, "WSAECONNREFUSED", "Connection refused"},
    {WSAEHOSTDOWN, "WSAEHOSTDOWN", "Host is down"},
    {WSAEHOSTUNREACH, "WSAEHOSTUNREACH", "No route to host"},
    {WSASYSNOTREADY, "WSASYSNOTREADY", "Network subsystem is unavailable"},
    {WSAVERNOTSUPPORTED, "WSAVERNOTSUPPORTED", "Sockets version not supported"},
    {WSANOTINITIALISED, "WSANOTINITIALISED", "Sockets layer not started"},
    {WSAHOST_NOT_FOUND, "WSAHOST_NOT_FOUND", "Host not found"},
    {WSATRY_AGAIN, "WSATRY_AGAIN", "Host not found, or the name server did not answer; try again later"},
    {WSANO_RECOVERY, "WSANO_RECOVERY", "Nonrecoverable name server error"},
    {WSANO_DATA, "WSANO_DATA", "Valid name, but no address of the requested type"},
};

// Several errno values may share a code, as EPERM and EACCES do, so the mapping can't be reversed.
// EINPROGRESS becomes WSAEWOULDBLOCK, which is what Windows Sockets reports for a non-blocking
// connect under way.
struct ErrnoMapping {
    int errnoValue;
    int code;
};

// EAGAIN and EWOULDBLOCK are the same value on Linux, so only one is listed.
constexpr ErrnoMapping kErrnoMappings[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EAGAIN, WSAEWOULDBLOCK},
    {EINPROGRESS, WSAEWOULDBLOCK},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {EPIPE, WSAESHUTDOWN},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

// One value per thread, as with WSAGetLastError(): an error stored on a worker thread is not seen
// by the thread that started it, and a new thread begins with 0.
thread_local int tLastError = 0;

// Returns a pointer into the constant table, valid for the whole run, or null for a code it
// doesn't list.
const ErrorInfo* findError(int code)
{
    for (const ErrorInfo& info : kErrors) {
        if (info.code == code)
            return &info;
    }
    return nullptr;
}

} // namespace

int socketsErrorFromErrno(int errnoValue)
{
    if (errnoValue == 0)
        return 0;
    for (const ErrnoMapping& mapping : kErrnoMappings) {
        if (mapping.errnoValue == errnoValue)
            return mapping.code;
    }
    // An unlisted errno, such as ENOSPC, still has to give a nonzero code, or the failure would
    // read as success.
    return WSAENETDOWN;
}

// `errnoValue` counts only for NETDB_INTERNAL, where the cause is in errno. The caller should save
// errno right after the failed lookup, before another call can change it.
int socketsErrorFromHostError(int hErrno, int errnoValue)
{
    switch (hErrno) {
    case 0:
        return 0;
    case HOST_NOT_FOUND:
        return WSAHOST_NOT_FOUND;
    case TRY_AGAIN:
        return WSATRY_AGAIN;
    case NO_RECOVERY:
        return WSANO_RECOVERY;
    case NO_DATA:
        return WSANO_DATA;
    case NETDB_INTERNAL:
        // NETDB_INTERNAL with EMFILE gives WSAEMFILE. With errno 0 the translation would return 0,
        // meaning success, so WSANO_RECOVERY is used instead.
        return errnoValue != 0 ? socketsErrorFromErrno(errnoValue) : WSANO_RECOVERY;
    default:
        return WSANO_RECOVERY;
    }
}

// The EAI_ codes are numbered separately from h_errno values, so a getaddrinfo() result must come
// here and not to socketsErrorFromHostError().
int socketsErrorFromAddrInfoError(int eaiCode, int errnoValue)
{
    switch (eaiCode) {
    case 0:
        return 0;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_FAIL:
        return WSANO_RECOVERY;
    // Here the name exists but has no address of the kind asked for, unlike EAI_NONAME.
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return WSANO_DATA;
    case EAI_MEMORY:
        return WSAENOBUFS;
    case EAI_FAMILY:
        return WSAEAFNOSUPPORT;
    case EAI_SOCKTYPE:
        return WSAESOCKTNOSUPPORT;
    // The cause is in errno, with the same guard against returning 0 for a failure.
    case EAI_SYSTEM:
        return errnoValue != 0 ? socketsErrorFromErrno(errnoValue) : WSANO_RECOVERY;
    // Takes the codes for a badly formed request, such as EAI_BADFLAGS and EAI_SERVICE.
    default:
        return WSAEINVAL;
    }
}

// The value stays until the next call on the same thread; storing 0 clears it.
void setLastSocketsError(int code)
{
    tLastError = code;
}

int lastSocketsError()
{
    return tLastError;
}

QString socketsErrorText(int code)
{
    // Zero has no row in the table and would otherwise be reported as unknown.
    if (code == 0)
        return QStringLiteral("No error (error 0).");
    const ErrorInfo* info = findError(code);
    if (!info)
        return QStringLiteral("Unknown sockets error %1.").arg(code);
    // WSAECONNREFUSED gives "Connection refused (error 10061: WSAECONNREFUSED).". Table texts must
    // not contain markers such as "%2", since the later arg() calls would fill them in.
    return QStringLiteral("%1 (error %2: %3).")
        .arg(QLatin1String(info->text))
        .arg(code)
        .arg(QLatin1String(info->name));
}

// Must run on the thread where the call failed, before another error is stored there.
QString ParseSocketsError()
{
    return socketsErrorText(lastSocketsError());
}
