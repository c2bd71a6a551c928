#pragma once

// One non-blocking IPv4 socket that reports its network events asynchronously,
// in the manner of WSAAsyncSelect: each event asked for arrives as one
// socketEvent() on the owner's thread, one at a time and in order. Failing
// calls return an error number (or -1 for the data calls) and set the thread's
// last sockets error.

#include <QByteArray>
#include <QObject>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <sys/socket.h>

class QSocketNotifier;

// Network events.
inline constexpr int FD_READ = 1;
inline constexpr int FD_WRITE = 2;
inline constexpr int FD_OOB = 4; // accepted in a mask, never reported
inline constexpr int FD_ACCEPT = 8;
inline constexpr int FD_CONNECT = 16;
inline constexpr int FD_CLOSE = 32;

class AsyncSocket : public QObject {
    Q_OBJECT
public:
    enum class Type { Stream, Datagram, Raw };
    static constexpr qintptr kInvalidHandle = -1;

    explicit AsyncSocket(QObject* parent = nullptr);
    ~AsyncSocket() override;

    // Opens a socket of family AF_INET, closing any earlier one. Stream with
    // protocol 0 is TCP, Datagram with 0 is UDP; Raw or Datagram with
    // IPPROTO_ICMP give the two kinds of ICMP socket. Returns 0 or the error.
    int create(Type type, int protocol = 0);
    bool isValid() const { return fd_ >= 0; }

    // Identifies this socket in its events; a new one for every create() and
    // accept(), so events of a replaced socket can be told apart.
    qintptr handle() const { return handle_; }
    // The file descriptor, for options this class does not translate.
    int nativeDescriptor() const { return fd_; }

    // Addresses are IPv4 in host byte order. Each returns 0 or the error.
    int bind(quint32 address = 0, quint16 port = 0);
    // WSAEWOULDBLOCK means the connection is under way; FD_CONNECT will tell.
    int connect(quint32 address, quint16 port);
    int listen(int backlog = 5);
    // Takes one pending connection into `into` (closing what it held), which
    // starts with no events asked for.
    int accept(AsyncSocket& into, quint32* peerAddress = nullptr, quint16* peerPort = nullptr);
    int localName(quint32* address, quint16* port) const;
    int peerName(quint32* address, quint16* port) const;

    // Asks for the events in `events` (FD_* bits) and drops any not delivered
    // yet; 0 turns every event off at once. An FD_READ or FD_ACCEPT is reported
    // again only after recv/recvFrom or accept; FD_WRITE when asked for and
    // writable, and again only after a send would have blocked.
    int asyncSelect(int events);

    // The byte count, or -1 with the last error set (WSAEWOULDBLOCK when
    // nothing can be moved now).
    qint64 send(const void* data, qint64 length);
    // On a datagram socket, `cut` (when given) tells whether the datagram was
    // longer than `capacity`: its rest is then lost.
    qint64 recv(void* buffer, qint64 capacity, bool* cut = nullptr);
    qint64 sendTo(const void* data, qint64 length, quint32 address, quint16 port);
    qint64 recvFrom(void* buffer, qint64 capacity, quint32* fromAddress = nullptr,
                    quint16* fromPort = nullptr, bool* cut = nullptr);
    // recvmsg() for a caller that wants the control data too, such as the
    // kernel's receive time stamps.
    qint64 recvMessage(msghdr& message);

    // `how` as for shutdown(): 0 receive, 1 send, 2 both.
    int shutdown(int how);

    // A 4-byte option in the Windows Sockets numbering (see SocketOptions.h).
    int setOption(int level, int name, int value);

    // Closes the socket; its events stop. Returns 0 or the error.
    int close();

signals:
    void socketEvent(qintptr handle, int event, int error);

private:
    int fail(int code) const;
    qint64 sendResult(ssize_t sent);
    int socketName(int (*query)(int, sockaddr*, socklen_t*), quint32* address, quint16* port) const;
    void adopt(int fd, Type type, bool connected);
    void onReadable();
    void onWritable();
    void post(int event, int error);
    void updateNotifiers();

    int fd_ = -1;
    qintptr handle_ = kInvalidHandle;
    Type type_ = Type::Stream;
    int events_ = 0;
    std::uint64_t generation_ = 0;
    bool listening_ = false;
    bool connectPending_ = false;
    bool connected_ = false;
    bool peerClosed_ = false; // FD_CLOSE reported, or the connection failed
    bool readArmed_ = true;
    bool writeArmed_ = true;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
};

// Ends a stream connection: takes what has already arrived (at most
// `maxBytes`, without waiting) into `out`, shuts both directions down and
// closes the socket. Returns the number of bytes taken, 0 or less for none.
int CloseTCP(AsyncSocket& socket, QByteArray& out, int maxBytes = 4096);
