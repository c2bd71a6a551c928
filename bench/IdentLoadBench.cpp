// Drives an IDENT server on 127.0.0.1 with many concurrent clients: each
// connects, sends one request, reads the answer up to the server's close.
// Prints the requests answered per second, the 99th-percentile latency
// (connect to close) and how many requests got no answer.
//
//   bench_identd_load PORT [REQUESTS] [CONCURRENCY]
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The array's size counts the terminating NUL, so the send passes sizeof kRequest - 1: the 10
// bytes up to and including CR LF.
constexpr char kRequest[] = "6191, 23\r\n";
// A request without an answer by then counts as lost.
constexpr auto kGiveUp = std::chrono::seconds(10);

struct Client {
    // -1 marks a slot with no connection; the event loop and the time-out sweep both pass over it.
    int fd = -1;
    // Set with the one send, so a later EPOLLOUT can't put a second request on the same
    // connection.
    bool sent = false;
    std::string reply;
    // Taken before the socket is made, so the latency covers connecting too.
    Clock::time_point started;
};

// Both servers answer USERID for the pair, each in its own spacing.
bool isAnswer(const std::string& reply)
{
    // "6191 , 23 : USERID : UNIX : bob" with its CR LF passes. An ERROR reply for the same pair,
    // or a reply cut off before the CR LF, does not, and its request counts as lost.
    return reply.find("6191") == 0 && reply.find("USERID") != std::string::npos && reply.size() >= 2 &&
           reply.compare(reply.size() - 2, 2, "\r\n") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PORT [REQUESTS] [CONCURRENCY]\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int total = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int concurrency = argc > 3 ? std::atoi(argv[3]) : 100;

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));

    const int epoll = epoll_create1(EPOLL_CLOEXEC);
    // Sized once and never resized: open() and end() hold references into it, and each epoll event
    // carries an index into it.
    std::vector<Client> clients(static_cast<std::size_t>(concurrency));
    std::vector<double> latenciesMs;
    latenciesMs.reserve(static_cast<std::size_t>(total));
    int started = 0, finished = 0, lost = 0;

    // Starts the next request in a slot. A connect still in progress is the normal case for a
    // non-blocking socket; its outcome arrives later as an event. A request that fails at once is
    // counted as finished here, because end() never runs for it.
    const auto open = [&](std::size_t slot) {
        Client& client = clients[slot];
        // Clears the previous request's reply and sent flag; a leftover reply would be judged
        // together with the new one.
        client = Client{};
        client.started = Clock::now();
        client.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ++started;
        if (client.fd < 0 ||
            (connect(client.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
             errno != EINPROGRESS)) {
            if (client.fd >= 0)
                close(client.fd);
            client.fd = -1;
            ++lost;
            ++finished;
            return;
        }
        epoll_event wanted{};
        wanted.events = EPOLLOUT | EPOLLIN | EPOLLRDHUP;
        // The slot rather than the descriptor, since the system hands out closed descriptor
        // numbers again.
        wanted.data.u64 = slot;
        epoll_ctl(epoll, EPOLL_CTL_ADD, client.fd, &wanted);
    };
    // Closing the socket also takes it out of the epoll set. The reply has to be judged before
    // open() reuses the slot and wipes it. Starting the successor from here keeps the number of
    // connections level until `total` requests have been started.
    const auto end = [&](std::size_t slot) {
        Client& client = clients[slot];
        close(client.fd);
        client.fd = -1;
        ++finished;
        if (isAnswer(client.reply))
            latenciesMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - client.started).count());
        else
            ++lost;
        if (started < total)
            open(slot);
    };

    const auto begin = Clock::now();
    // With fewer requests than slots, say 30 for 100, only 30 connections are opened and the other
    // slots stay at -1.
    for (std::size_t slot = 0; slot < clients.size() && started < total; ++slot)
        open(slot);
    std::vector<epoll_event> events(1024);
    char buffer[512];
    while (finished < total) {
        // Waits at most 100 ms, so the time-out sweep below runs even when no socket reports
        // anything.
        const int ready = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 100);
        for (int e = 0; e < ready; ++e) {
            const std::size_t slot = events[static_cast<std::size_t>(e)].data.u64;
            Client& client = clients[slot];
            if (client.fd < 0)
                continue;
            const uint32_t what = events[static_cast<std::size_t>(e)].events;
            // The first EPOLLOUT means the connect has ended, well or badly. After a failed one
            // the send fails too, MSG_NOSIGNAL keeps that from raising SIGPIPE, and the recv below
            // ends the request.
            if (!client.sent && (what & EPOLLOUT)) {
                send(client.fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL);
                client.sent = true;
                epoll_event wanted{};
                // EPOLLOUT is dropped because epoll is level-triggered here: an idle connected
                // socket is nearly always writable, and the loop would spin instead of waiting.
                wanted.events = EPOLLIN | EPOLLRDHUP;
                wanted.data.u64 = slot;
                epoll_ctl(epoll, EPOLL_CTL_MOD, client.fd, &wanted);
            }
            if (!(what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)))
                continue;
            ssize_t got = 0;
            while ((got = recv(client.fd, buffer, sizeof buffer, 0)) > 0)
                client.reply.append(buffer, static_cast<std::size_t>(got));
            // Zero is the server's close. Below zero, EAGAIN only means that no more has arrived
            // yet and the request stays open; any other error ends it. errno is read only when
            // recv has failed.
            if (got == 0 || errno != EAGAIN)
                end(slot);
        }
        const auto now = Clock::now();
        for (std::size_t slot = 0; slot < clients.size(); ++slot) {
            if (clients[slot].fd >= 0 && now - clients[slot].started > kGiveUp)
                end(slot);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::sort(latenciesMs.begin(), latenciesMs.end());
    const double p99 = latenciesMs.empty()
                           ? 0
                           : latenciesMs[std::min(latenciesMs.size() - 1, latenciesMs.size() * 99 / 100)];
    std::printf("%d requests, %d concurrent: %.0f answered/s, p99 %.2f ms, %d lost\n", total, concurrency,
                static_cast<double>(latenciesMs.size()) / seconds, p99, lost);
    close(epoll);
    return lost == 0 ? 0 : 1;
}
