#pragma once

// Clients of an IDENT server on 127.0.0.1 for the tests. They run on a thread
// of their own with plain sockets, so that the server's thread (the test's
// event loop) is never the one that waits.

#include "app/LanternaApp.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/TestFiles.h"
#include "identd/IdentServer.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ident_test {

inline sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// What one client got: the bytes up to the server's close, and when the close
// came, in milliseconds from the start of the run; -1 when it never came.
struct ClientResult {
    QByteArray reply;
    qint64 closedAtMs = -1;
    bool refused = false;
};

// Connects, sends `pieces` with `gapMs` between them and reads until the
// server closes or `timeoutMs` passes. Blocking: call it off the event loop.
inline ClientResult exchange(quint16 port, const QByteArrayList& pieces, int gapMs, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    ClientResult result;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        result.refused = true;
        ::close(fd);
        return result;
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        ::send(fd, pieces[i].constData(), size_t(pieces[i].size()), MSG_NOSIGNAL);
    }
    char buffer[4096];
    while (clock.elapsed() < timeoutMs) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 50) <= 0)
            continue;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            result.closedAtMs = clock.elapsed();
            break;
        }
        result.reply.append(buffer, got);
    }
    ::close(fd);
    return result;
}

// `count` clients connecting at once; each sends `request` as soon as it is
// connected (an empty one: stays silent) and reads until the server closes,
// for at most `timeoutMs` in all.
inline std::vector<ClientResult> crowd(quint16 port, int count, const QByteArray& request, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<ClientResult> results(static_cast<std::size_t>(count));
    std::vector<int> fds(std::size_t(count), -1);
    std::vector<bool> sent(std::size_t(count), request.isEmpty());
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    const sockaddr_in address = loopback(port);
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        fds[std::size_t(i)] = fd;
        if (fd < 0 || (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                       errno != EINPROGRESS)) {
            results[std::size_t(i)].refused = true;
            continue;
        }
        epoll_event wanted{};
        wanted.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
        wanted.data.u32 = std::uint32_t(i);
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &wanted);
    }
    int open = count;
    std::vector<epoll_event> events(256);
    char buffer[4096];
    while (open > 0 && clock.elapsed() < timeoutMs) {
        const int ready = ::epoll_wait(epoll, events.data(), int(events.size()), 50);
        for (int e = 0; e < ready; ++e) {
            const std::size_t i = events[std::size_t(e)].data.u32;
            const int fd = fds[i];
            if (fd < 0)
                continue;
            if (!sent[i] && (events[std::size_t(e)].events & EPOLLOUT)) {
                ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
                sent[i] = true;
                epoll_event wanted{};
                wanted.events = EPOLLIN | EPOLLRDHUP;
                wanted.data.u32 = std::uint32_t(i);
                ::epoll_ctl(epoll, EPOLL_CTL_MOD, fd, &wanted);
            }
            if (!(events[std::size_t(e)].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)))
                continue;
            ssize_t got = 0;
            while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                results[i].reply.append(buffer, got);
            if (got == 0 || (got < 0 && errno != EAGAIN)) {
                results[i].closedAtMs = clock.elapsed();
                ::close(fd);
                fds[i] = -1;
                --open;
            }
        }
        if (request.isEmpty()) {
            // Silent clients must not be taken for writable ones again and again.
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (fds[i] < 0)
                    continue;
                epoll_event wanted{};
                wanted.events = EPOLLIN | EPOLLRDHUP;
                wanted.data.u32 = std::uint32_t(i);
                ::epoll_ctl(epoll, EPOLL_CTL_MOD, fds[i], &wanted);
            }
        }
    }
    for (int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
    ::close(epoll);
    return results;
}

// Runs `work` on a thread while the event loop runs here, for at most
// `timeoutMs`; its result, once it has ended.
template <class Result> Result whileServing(std::function<Result()> work, int timeoutMs = 20000)
{
    std::future<Result> done = std::async(std::launch::async, std::move(work));
    waitUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, timeoutMs);
    return done.get();
}

// Lets this process hold `files` descriptors, as far as the hard limit allows,
// while the object lives.
class OpenFileLimit {
public:
    explicit OpenFileLimit(rlim_t files)
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit raised = saved_;
        raised.rlim_cur = std::min(files, saved_.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &raised);
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;
    static rlim_t current()
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return limit.rlim_cur;
    }

private:
    rlimit saved_{};
};

} // namespace ident_test

// An IDENT server on a free port of 127.0.0.1 with settings and a data
// folder of its own.
class IdentServerFixture : public ::testing::Test {
protected:
    IdentServerFixture() { app.identPort = 0; }

    void startServer()
    {
        server.start();
        ASSERT_TRUE(server.isRunning()) << server.startFailure().toStdString();
        port = server.localPort();
    }
    void set(const char* key, const QString& value) { settings.writeText(IdentServer::kSection, key, value); }
    void set(const char* key, int value) { settings.writeInt(IdentServer::kSection, key, value); }
    ident_test::ClientResult ask(const QByteArrayList& pieces, int gapMs = 0, int timeoutMs = 5000)
    {
        const quint16 to = port;
        return ident_test::whileServing<ident_test::ClientResult>(
            [=] { return ident_test::exchange(to, pieces, gapMs, timeoutMs); });
    }
    QByteArray log() const { return readAll(app.dataFilePath(IdentServer::kLogFile)); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    LanternaApp lanterna{settings, dir.path() + "/"};
    AppContext& app = lanterna.context();
    IdentServer server{app};
    quint16 port = 0;
};
