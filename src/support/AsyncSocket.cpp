/*
 * Turns the readiness of a non-blocking IPv4 descriptor into queued, WSAAsyncSelect-style events.
 * Two socket notifiers watch the descriptor; their slots work out which event has occurred and
 * post it, and updateNotifiers() switches them on or off from the state flags. An event is
 * reported once and then disarmed until the matching call (a read, an accept, a send that would
 * block) or a new asyncSelect() arms it again. A generation counter makes events still in the
 * queue void when the socket is closed, replaced or asked for other events.
 */
#include "support/AsyncSocket.h"

#include "support/SocketOptions.h"
#include "support/SocketsError.h"

#include <QSocketNotifier>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Handles come from this counter and not from the descriptor, since the system reuses descriptor
// numbers and a late event could then seem to belong to a newer socket. Counting from 1 keeps
// clear of kInvalidHandle (-1), and the atomic lets sockets be opened on several threads.
std::atomic<qintptr> gNextHandle{1};

int nativeType(AsyncSocket::Type type)
{
    switch (type) {
    case AsyncSocket::Type::Stream:
        return SOCK_STREAM;
    case AsyncSocket::Type::Datagram:
        return SOCK_DGRAM;
    case AsyncSocket::Type::Raw:
        return SOCK_RAW;
    }
    // Reached only by a value outside the enumeration.
    return SOCK_STREAM;
}

// Takes host byte order and stores network order: 0x7F000001 becomes the bytes 127, 0, 0, 1.
// Address 0 is the wildcard address, and port 0 in a bind lets the system choose.
sockaddr_in socketAddress(quint32 address, quint16 port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

// The reverse of socketAddress(); either pointer may be null when the caller does not want that
// part.
void splitAddress(const sockaddr_in& from, quint32* address, quint16* port)
{
    if (address)
        *address = ntohl(from.sin_addr.s_addr);
    if (port)
        *port = ntohs(from.sin_port);
}

// POSIX allows the two codes to differ, so both are tested.
bool isWouldBlock(int errnoValue)
{
    return errnoValue == EAGAIN || errnoValue == EWOULDBLOCK;
}

// The counterpart of fail() for calls that return a byte count: the result is just -1, and the
// reason is found in the last sockets error.
qint64 failData(int code)
{
    setLastSocketsError(code);
    return -1;
}

} // namespace

AsyncSocket::AsyncSocket(QObject* parent) : QObject(parent)
{
}

AsyncSocket::~AsyncSocket()
{
    // Calling close() on an invalid socket would overwrite the thread's last error with
    // WSAENOTSOCK.
    if (isValid())
        close();
}

int AsyncSocket::fail(int code) const
{
    setLastSocketsError(code);
    return code;
}

int AsyncSocket::create(Type type, int protocol)
{
    // The earlier socket goes first, so if the new one cannot be opened the object is left invalid
    // rather than holding the old one.
    if (isValid())
        close();
    const int fd = ::socket(AF_INET, nativeType(type) | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (fd < 0)
        return fail(socketsErrorFromErrno(errno));
    adopt(fd, type, false);
    return 0;
}

// Takes ownership of `fd` and starts from a clean state with no events asked for. It does not
// close a descriptor already held, so create() and accept() do that beforehand.
void AsyncSocket::adopt(int fd, Type type, bool connected)
{
    fd_ = fd;
    type_ = type;
    handle_ = gNextHandle++;
    events_ = 0;
    ++generation_;
    listening_ = false;
    connectPending_ = false;
    connected_ = connected;
    peerClosed_ = false;
    readArmed_ = true;
    writeArmed_ = true;
    readNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, this, &AsyncSocket::onReadable);
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &AsyncSocket::onWritable);
    // A new QSocketNotifier starts enabled; with events_ at 0 this turns both off until
    // asyncSelect() asks for something.
    updateNotifiers();
}

int AsyncSocket::bind(quint32 address, quint16 port)
{
    if (!isValid())
        return fail(WSAENOTSOCK);
    const sockaddr_in local = socketAddress(address, port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return fail(socketsErrorFromErrno(errno));
    return 0;
}

int AsyncSocket::connect(quint32 address, quint16 port)
{
    if (!isValid())
        return fail(WSAENOTSOCK);
    const sockaddr_in remote = socketAddress(address, port);
    // A connection made at once, as is usual for a datagram socket, returns 0 and posts no
    // FD_CONNECT, because connectPending_ stays false.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0) {
        connected_ = true;
        updateNotifiers();
        return 0;
    }
    // Saved first, since updateNotifiers() may make calls that change errno.
    const int error = errno;
    if (error == EINPROGRESS) {
        connectPending_ = true;
        updateNotifiers();
    }
    return fail(socketsErrorFromErrno(error));
}

int AsyncSocket::listen(int backlog)
{
    if (!isValid())
        return fail(WSAENOTSOCK);
    if (::listen(fd_, backlog) != 0)
        return fail(socketsErrorFromErrno(errno));
    // From here on a readable descriptor means a waiting connection, so onReadable() reports
    // FD_ACCEPT instead of peeking for data.
    listening_ = true;
    updateNotifiers();
    return 0;
}

int AsyncSocket::accept(AsyncSocket& into, quint32* peerAddress, quint16* peerPort)
{
    if (!isValid())
        return fail(WSAENOTSOCK);
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    const int error = errno;
    // Armed again even when the accept failed, or the next waiting connection would never be
    // reported.
    readArmed_ = true;
    updateNotifiers();
    if (fd < 0)
        return fail(socketsErrorFromErrno(error));
    // `into` gives up its old socket only once a new connection is in hand; a failed accept leaves
    // it untouched.
    if (into.isValid())
        into.close();
    into.adopt(fd, Type::Stream, true);
    splitAddress(peer, peerAddress, peerPort);
    return 0;
}

// getsockname() and getpeername() have the same signature, so one body serves both. On failure the
// caller's variables are not written.
int AsyncSocket::socketName(int (*query)(int, sockaddr*, socklen_t*), quint32* address, quint16* port) const
{
    if (!isValid())
        return fail(WSAENOTSOCK);
    sockaddr_in name{};
    socklen_t length = sizeof name;
    if (query(fd_, reinterpret_cast<sockaddr*>(&name), &length) != 0)
        return fail(socketsErrorFromErrno(errno));
    splitAddress(name, address, port);
    return 0;
}

int AsyncSocket::localName(quint32* address, quint16* port) const
{
    return socketName(::getsockname, address, port);
}

int AsyncSocket::peerName(quint32* address, quint16* port) const
{
    return socketName(::getpeername, address, port);
}

int AsyncSocket::asyncSelect(int events)
{
    if (!isValid())
        return fail(WSAENOTSOCK);
    events_ = events;
    // Voids what is still queued. Arming both directions next makes a condition that persists,
    // such as unread data, get reported anew under the new mask.
    ++generation_;
    readArmed_ = true;
    writeArmed_ = true;
    updateNotifiers();
    return 0;
}

qint64 AsyncSocket::send(const void* data, qint64 length)
{
    if (!isValid())
        return failData(WSAENOTSOCK);
    // MSG_NOSIGNAL turns a write to a broken connection into an error return; otherwise SIGPIPE
    // would end the process by default. The count may be less than `length`, and the rest is then
    // the caller's to send.
    return sendResult(::send(fd_, data, static_cast<size_t>(length), MSG_NOSIGNAL));
}

qint64 AsyncSocket::recv(void* buffer, qint64 capacity, bool* cut)
{
    return recvFrom(buffer, capacity, nullptr, nullptr, cut);
}

qint64 AsyncSocket::sendTo(const void* data, qint64 length, quint32 address, quint16 port)
{
    if (!isValid())
        return failData(WSAENOTSOCK);
    const sockaddr_in remote = socketAddress(address, port);
    return sendResult(::sendto(fd_, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&remote), sizeof remote));
}

// Must be handed the system call's result directly, because it reads errno. A short count does not
// arm FD_WRITE; only a send that would block does, so a caller waiting for that event has to send
// until it gets WSAEWOULDBLOCK.
qint64 AsyncSocket::sendResult(ssize_t sent)
{
    if (sent >= 0)
        return sent;
    const int error = errno;
    // A send that would block asks for FD_WRITE once the socket can take more.
    if (isWouldBlock(error)) {
        writeArmed_ = true;
        updateNotifiers();
    }
    return failData(socketsErrorFromErrno(error));
}

qint64 AsyncSocket::recvFrom(void* buffer, qint64 capacity, quint32* fromAddress, quint16* fromPort,
                             bool* cut)
{
    // Zeroed, so that where the system supplies no source address, as on a TCP stream, the caller
    // reads address 0 and port 0 and not stray memory.
    sockaddr_in from{};
    iovec data{buffer, static_cast<size_t>(capacity)};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    const qint64 received = recvMessage(message);
    if (received >= 0)
        splitAddress(from, fromAddress, fromPort);
    // Written on failure too, as false. A 1500-byte datagram read into 512 bytes returns 512 with
    // `cut` true.
    if (cut)
        *cut = received >= 0 && (message.msg_flags & MSG_TRUNC) != 0;
    return received;
}

qint64 AsyncSocket::recvMessage(msghdr& message)
{
    if (!isValid())
        return failData(WSAENOTSOCK);
    const ssize_t received = ::recvmsg(fd_, &message, 0);
    const int error = errno;
    // Any read, even one that fails, lets the next FD_READ be reported.
    readArmed_ = true;
    updateNotifiers();
    if (received < 0)
        return failData(socketsErrorFromErrno(error));
    return received;
}

// The descriptor stays open and the state flags do not change; only close() ends the events.
int AsyncSocket::shutdown(int how)
{
    if (!isValid())
        return fail(WSAENOTSOCK);
    if (::shutdown(fd_, how) != 0)
        return fail(socketsErrorFromErrno(errno));
    return 0;
}

int AsyncSocket::setOption(int level, int name, int value)
{
    if (!isValid())
        return fail(WSAENOTSOCK);
    int error = 0;
    // Level, name and value are all translated, so the system may be given a different number from
    // the one passed in. An option without a translation fails with the error reported here.
    const auto native = nativeSocketOption(level, name, value, &error);
    if (!native)
        return fail(error);
    if (::setsockopt(fd_, native->level, native->name, &native->value, sizeof native->value) != 0)
        return fail(socketsErrorFromErrno(errno));
    return 0;
}

int AsyncSocket::close()
{
    if (!isValid())
        return fail(WSAENOTSOCK);
    // The notifiers must go before their descriptor does.
    readNotifier_.reset();
    writeNotifier_.reset();
    ++generation_;
    events_ = 0;
    const int result = ::close(fd_);
    const int error = errno;
    // The descriptor is given up whatever close() returned. Linux frees it even on EINTR, which
    // therefore counts as success; a second attempt could close a descriptor that another thread
    // has just been given.
    fd_ = -1;
    handle_ = kInvalidHandle;
    if (result != 0 && error != EINTR)
        return fail(socketsErrorFromErrno(error));
    return 0;
}

void AsyncSocket::onReadable()
{
    // Disarmed before anything else: the notifier keeps firing while data is unread, so without
    // this the same data would be reported over and over.
    readArmed_ = false;
    int event = FD_READ;
    int error = 0;
    if (listening_) {
        event = FD_ACCEPT;
    } else if (type_ == Type::Stream) {
        // A stream tells data from the peer's close only by looking ahead.
        char byte = 0;
        // The byte stays in the queue. While data is unread the peek returns 1, so FD_CLOSE comes
        // only after it is consumed: if the peer sends 10 bytes and closes, the owner gets
        // FD_READ, reads the 10, and then gets FD_CLOSE.
        const ssize_t peeked = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked < 0 && (isWouldBlock(errno) || errno == EINTR)) {
            // A false alarm: nothing was reported, so the notifier is left armed and running.
            readArmed_ = true;
            return;
        }
        // 0 is an orderly close, reported with error 0; a negative result, such as a reset
        // connection, is reported as FD_CLOSE with its error. Datagram sockets skip this test, as
        // an empty datagram is no close.
        if (peeked <= 0) {
            event = FD_CLOSE;
            error = peeked < 0 ? socketsErrorFromErrno(errno) : 0;
        }
    }
    // An event not asked for stays pending: the socket is looked at again when
    // it is read or asked for new events.
    if (events_ & event) {
        if (event == FD_CLOSE)
            peerClosed_ = true;
        post(event, error);
    }
    updateNotifiers();
}

// A connection attempt that ends, well or badly, makes the descriptor writable, and SO_ERROR tells
// which it was. The result is recorded even if FD_CONNECT was not asked for, because connected_
// decides whether a stream is watched at all.
void AsyncSocket::onWritable()
{
    if (connectPending_) {
        int soError = 0;
        socklen_t length = sizeof soError;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &length) != 0)
            soError = errno;
        connectPending_ = false;
        connected_ = soError == 0;
        peerClosed_ = soError != 0;
        if (events_ & FD_CONNECT)
            post(FD_CONNECT, socketsErrorFromErrno(soError));
    }
    // After a successful connect this runs in the same pass, so FD_WRITE is queued behind
    // FD_CONNECT.
    if (connected_ || type_ != Type::Stream) {
        if (writeArmed_ && (events_ & FD_WRITE)) {
            writeArmed_ = false;
            post(FD_WRITE, 0);
        }
    }
    updateNotifiers();
}

// Queued and not emitted directly, so the owner's handler runs outside the notifier's own signal
// and may call close(), which destroys the notifiers. With `this` as context, Qt discards the call
// if the socket is destroyed first.
void AsyncSocket::post(int event, int error)
{
    // Each event is tagged with the current generation, so that asyncSelect()
    // and close() drop the ones still waiting in the queue.
    const std::uint64_t generation = generation_;
    const qintptr handle = handle_;
    QMetaObject::invokeMethod(
        this,
        [this, generation, handle, event, error] {
            if (generation == generation_)
                emit socketEvent(handle, event, error);
        },
        Qt::QueuedConnection);
}

// Derives both notifier states from the flags, so it has to run after a change to any of them. A
// notifier left on for a condition nobody handles would wake the event loop without pause.
void AsyncSocket::updateNotifiers()
{
    if (!readNotifier_)
        return;
    const bool streamOpen = type_ != Type::Stream || connected_;
    const int readEvents = listening_ ? FD_ACCEPT : FD_READ | FD_CLOSE;
    // After the peer's close a descriptor stays readable for good, so reading stops being watched
    // once FD_CLOSE is posted.
    const bool canRead = listening_ || (streamOpen && !peerClosed_);
    readNotifier_->setEnabled(readArmed_ && canRead && (events_ & readEvents));
    const bool wantWrite = writeArmed_ && streamOpen && (events_ & FD_WRITE);
    // A pending connect is watched for any nonempty mask. With FD_READ alone, the write side must
    // still fire once so that onWritable() sets connected_ and reading can begin.
    writeNotifier_->setEnabled(events_ != 0 && (connectPending_ || wantWrite));
}

int CloseTCP(AsyncSocket& socket, QByteArray& out, int maxBytes)
{
    out.clear();
    if (!socket.isValid()) {
        setLastSocketsError(WSAENOTSOCK);
        return -1;
    }
    // Comes before the reads: each recv() arms FD_READ again, but with an empty mask the notifiers
    // stay off and no event reaches the owner.
    socket.asyncSelect(0);
    // A negative `maxBytes` counts as 0: nothing is read, and the socket is still shut down and
    // closed.
    out.resize(qMax(maxBytes, 0));
    qint64 total = 0;
    while (total < out.size()) {
        // The socket does not block, so the loop ends when the buffer is full, the peer has closed
        // (0) or nothing more is waiting (-1). With 100 bytes waiting and a limit of 4096, the
        // first call takes 100, the second asks for 3996 and gets -1, and `out` is cut to 100.
        const qint64 received = socket.recv(out.data() + total, out.size() - total);
        if (received <= 0)
            break;
        total += received;
    }
    out.truncate(total);
    // Failures here and in close() do not affect the result, which counts only the bytes taken.
    socket.shutdown(2);
    socket.close();
    return static_cast<int>(total);
}
