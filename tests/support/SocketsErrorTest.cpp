/*
 * Checks the translation of system error numbers into Windows Sockets numbers and the messages
 * made from them. There are three sources, errno, h_errno and getaddrinfo codes, each with its own
 * function and table here. The last error is kept per thread: setLastSocketsError stores it, and
 * ParseSocketsError words whatever the calling thread stored last.
 */
#include "support/SocketsError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>
#include <thread>

namespace {

// One row for each of the three tables; from is an errno, an h_errno or an EAI code, depending on
// the function tested.
struct Mapping {
    int from;
    int expected;
};

TEST(SocketsErrorTest, MapsErrnoToSocketsNumbers)
{
    // Several numbers may share a result: EPERM joins EACCES, and EINPROGRESS joins EAGAIN because
    // Windows Sockets reports a connect under way on a non-blocking socket as WSAEWOULDBLOCK.
    // ENOENT, which is no socket error, comes out as WSAENETDOWN.
    const Mapping cases[] = {
        {0, 0},
        {EINTR, WSAEINTR},
        {EBADF, WSAEBADF},
        {EACCES, WSAEACCES},
        {EPERM, WSAEACCES},
        {EINVAL, WSAEINVAL},
        {EMFILE, WSAEMFILE},
        {EAGAIN, WSAEWOULDBLOCK},
        {EWOULDBLOCK, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK},
        {EALREADY, WSAEALREADY},
        {ENOTSOCK, WSAENOTSOCK},
        {EMSGSIZE, WSAEMSGSIZE},
        {ENOPROTOOPT, WSAENOPROTOOPT},
        {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
        {EAFNOSUPPORT, WSAEAFNOSUPPORT},
        {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {ENETUNREACH, WSAENETUNREACH},
        {ECONNABORTED, WSAECONNABORTED},
        {ECONNRESET, WSAECONNRESET},
        {ENOBUFS, WSAENOBUFS},
        {EISCONN, WSAEISCONN},
        {ENOTCONN, WSAENOTCONN},
        {EPIPE, WSAESHUTDOWN},
        {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNREFUSED, WSAECONNREFUSED},
        {EHOSTDOWN, WSAEHOSTDOWN},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
        {ENOENT, WSAENETDOWN},
    };
    for (const Mapping& c : cases)
        EXPECT_EQ(socketsErrorFromErrno(c.from), c.expected) << "errno " << c.from;
}

TEST(SocketsErrorTest, MapsResolverErrorsToHostNumbers)
{
    const Mapping hostErrors[] = {
        {0, 0},
        {HOST_NOT_FOUND, WSAHOST_NOT_FOUND},
        {TRY_AGAIN, WSATRY_AGAIN},
        {NO_RECOVERY, WSANO_RECOVERY},
        {NO_DATA, WSANO_DATA},
    };
    for (const Mapping& c : hostErrors)
        EXPECT_EQ(socketsErrorFromHostError(c.from), c.expected) << "h_errno " << c.from;
    // NETDB_INTERNAL says that the cause is in errno, so the second argument carries it.
    EXPECT_EQ(socketsErrorFromHostError(NETDB_INTERNAL, ENOMEM), WSAENOBUFS);

    // Matching failures get the same numbers as in the h_errno table, so callers need not know
    // which resolver function was used.
    const Mapping addrInfoErrors[] = {
        {0, 0},
        {EAI_NONAME, WSAHOST_NOT_FOUND},
        {EAI_AGAIN, WSATRY_AGAIN},
        {EAI_FAIL, WSANO_RECOVERY},
        {EAI_NODATA, WSANO_DATA},
        {EAI_MEMORY, WSAENOBUFS},
        {EAI_FAMILY, WSAEAFNOSUPPORT},
    };
    for (const Mapping& c : addrInfoErrors)
        EXPECT_EQ(socketsErrorFromAddrInfoError(c.from), c.expected) << "EAI " << c.from;
    // EAI_SYSTEM likewise defers to errno, here ETIMEDOUT.
    EXPECT_EQ(socketsErrorFromAddrInfoError(EAI_SYSTEM, ETIMEDOUT), WSAETIMEDOUT);
}

TEST(SocketsErrorTest, ParseSocketsErrorNamesTheLastError)
{
    setLastSocketsError(WSAECONNREFUSED);
    EXPECT_EQ(ParseSocketsError(), "Connection refused (error 10061: WSAECONNREFUSED).");
    setLastSocketsError(WSAHOST_NOT_FOUND);
    EXPECT_EQ(ParseSocketsError(), "Host not found (error 11001: WSAHOST_NOT_FOUND).");
    // A number without a text is still shown, so that the user has something to report.
    setLastSocketsError(12345);
    EXPECT_EQ(ParseSocketsError(), "Unknown sockets error 12345.");
}

TEST(SocketsErrorTest, EveryKnownNumberHasItsOwnOneLineText)
{
    // Written as plain numbers, so a wrong value in a WSA constant cannot hide by being wrong on
    // both sides.
    const int codes[] = {10004, 10009, 10013, 10014, 10022, 10024, 10035, 10036, 10037, 10038, 10039,
                         10040, 10041, 10042, 10043, 10044, 10045, 10046, 10047, 10048, 10049, 10050,
                         10051, 10052, 10053, 10054, 10055, 10056, 10057, 10058, 10060, 10061, 10064,
                         10065, 10091, 10092, 10093, 11001, 11002, 11003, 11004};
    for (int code : codes) {
        const QString text = socketsErrorText(code);
        // For 10004 this looks for "(error 10004: WSA", so the number and a symbolic name must
        // both be in the text.
        EXPECT_TRUE(text.contains(QStringLiteral("(error %1: WSA").arg(code))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QLatin1String(").")));
        EXPECT_FALSE(text.contains('\r') || text.contains('\n'));
    }
}

TEST(SocketsErrorTest, LastErrorBelongsToTheThread)
{
    setLastSocketsError(WSAETIMEDOUT);
    // -1 differs from the 0 expected of a fresh thread, so the check fails if the thread did not
    // store anything.
    int seenByOther = -1;
    std::thread other([&] {
        seenByOther = lastSocketsError();
        setLastSocketsError(WSAEACCES);
    });
    // Joining first makes the other thread's write to seenByOther visible here and ensures that
    // its own error has been set before the last check.
    other.join();
    EXPECT_EQ(seenByOther, 0);
    EXPECT_EQ(lastSocketsError(), WSAETIMEDOUT);
}

} // namespace
