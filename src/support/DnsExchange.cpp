#include "support/DnsExchange.h"

#include "support/DnsCodec.h"
#include "support/SocketsError.h"

#include <QRandomGenerator>

namespace {

DnsIgnored::Why ignoredFor(DnsCodec::HeaderCheck::Verdict verdict)
{
    using Verdict = DnsCodec::HeaderCheck::Verdict;
    switch (verdict) {
    case Verdict::NotOurs:
        return DnsIgnored::Why::NotOurs;
    case Verdict::NotReply:
        return DnsIgnored::Why::NotReply;
    default:
        return DnsIgnored::Why::Malformed;
    }
}

} // namespace

DnsExchange::DnsExchange(QObject* parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    // A coarse timer may fire 5% early: the time-out is a promise to the user.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DnsExchange::onTimeout);
    connect(&socket_, &AsyncSocket::socketEvent, this, &DnsExchange::onSocketEvent);
}

QString DnsExchange::query(const DnsRequest& request)
{
    return start(request, false);
}

QString DnsExchange::transferZone(const DnsRequest& request)
{
    DnsRequest axfr = request;
    axfr.type = DnsType::AXFR;
    axfr.recursion = false;
    axfr.tcp = true; // a zone does not fit in a datagram
    return start(axfr, true);
}

QString DnsExchange::start(const DnsRequest& request, bool transfer)
{
    abort();
    // A fresh random id for every question, so that a late reply to an earlier
    // one, or a guess from elsewhere, is not taken for this one's.
    id_ = quint16(QRandomGenerator::global()->bounded(0x10000));
    DnsCodec::Built built = DnsCodec::buildQuery(id_, request.name, request.type, request.recursion);
    if (!built.error.isEmpty())
        return built.error;
    request_ = request;
    query_ = built.wire;
    transfer_ = transfer;
    transferRecords_ = 0;
    soaSeen_ = 0;
    ignored_ = {};
    tryNumber_ = 0;
    running_ = true;
    sendTry();
    return {};
}

void DnsExchange::abort()
{
    running_ = false;
    timer_.stop();
    socket_.close();
    stream_.clear();
}

void DnsExchange::sendTry()
{
    ++tryNumber_;
    clock_.start();
    timer_.start(request_.timeoutMs);
    if (!request_.tcp) {
        if (!socket_.isValid()) {
            if (const int error = socket_.create(AsyncSocket::Type::Datagram); error != 0)
                return failNetwork(error);
            socket_.asyncSelect(FD_READ);
        }
        if (socket_.sendTo(query_.constData(), query_.size(), request_.server, request_.port) < 0)
            failNetwork(lastSocketsError());
        return;
    }
    stream_.clear();
    if (const int error = socket_.create(AsyncSocket::Type::Stream); error != 0)
        return failNetwork(error);
    socket_.asyncSelect(FD_CONNECT | FD_READ | FD_CLOSE);
    const int error = socket_.connect(request_.server, request_.port);
    if (error != 0 && error != WSAEWOULDBLOCK)
        failNetwork(error);
}

void DnsExchange::onSocketEvent(qintptr handle, int event, int error)
{
    if (!running_ || handle != socket_.handle())
        return;
    if (event == FD_CONNECT) {
        if (error != 0)
            return failNetwork(error);
        const QByteArray framed = DnsCodec::framed(query_);
        // A query of a few hundred bytes goes into an empty send buffer whole.
        if (socket_.send(framed.constData(), framed.size()) != framed.size())
            failNetwork(lastSocketsError());
    } else if (event == FD_READ) {
        request_.tcp ? readStream(false) : readDatagrams();
    } else if (event == FD_CLOSE) {
        readStream(true);
        if (running_)
            fail(DnsFailure::Kind::ConnectionClosed, error != 0 ? socketsErrorText(error) : QString(), 0,
                 error);
    }
}

void DnsExchange::readDatagrams()
{
    QByteArray buffer(65536, Qt::Uninitialized);
    quint32 from = 0;
    quint16 port = 0;
    // What is left waiting brings the next read event, after the timers have had their turn.
    for (int taken = 0; taken < kDatagramsPerEvent && running_ && !request_.tcp; ++taken) {
        const qint64 got = socket_.recvFrom(buffer.data(), buffer.size(), &from, &port);
        if (got < 0)
            return; // nothing more now; an ICMP error here only means no reply came
        if (from != request_.server || port != request_.port) {
            ignore(DnsIgnored::Why::OtherSender, from, port);
            continue;
        }
        const QByteArray message = buffer.left(got);
        const DnsCodec::HeaderCheck header = DnsCodec::checkHeader(message, id_);
        if (header.verdict != DnsCodec::HeaderCheck::Verdict::Answer) {
            ignore(ignoredFor(header.verdict), from, port, header.detail);
            continue;
        }
        DnsCodec::Parsed parsed = DnsCodec::parseReply(message);
        if (!parsed.reply) {
            ignore(DnsIgnored::Why::Malformed, from, port, parsed.error);
        } else if (parsed.reply->tc) {
            emit truncated();
            socket_.close();
            request_.tcp = true;
            tryNumber_ = 0;
            sendTry();
        } else {
            const qint64 roundTripUs = clock_.nsecsElapsed() / 1000;
            abort();
            emit answered(*parsed.reply, roundTripUs, false);
        }
    }
}

void DnsExchange::ignore(DnsIgnored::Why why, quint32 from, quint16 port, const QString& detail)
{
    if (ignored_.total() == 0) {
        ignored_.from = from;
        ignored_.port = port;
        ignored_.detail = detail;
    }
    ++ignored_.counts[int(why)];
}

void DnsExchange::readStream(bool drain)
{
    // One read per event unless the peer has closed: a large zone arriving
    // fast then still leaves the event loop room between its pieces.
    char buffer[16384];
    qint64 got = 0;
    do {
        got = socket_.recv(buffer, sizeof buffer);
        if (got <= 0)
            return;
        stream_.append(buffer, got);
        while (running_) {
            std::optional<QByteArray> message = DnsCodec::takeFramed(stream_);
            if (!message)
                break;
            onMessage(*message);
        }
    } while (running_ && drain);
}

void DnsExchange::onMessage(const QByteArray& message)
{
    // Over a stream the server is the only sender: a message that is not the
    // answer ends the exchange, before any parsing.
    const DnsCodec::HeaderCheck header = DnsCodec::checkHeader(message, id_);
    if (header.verdict != DnsCodec::HeaderCheck::Verdict::Answer)
        return fail(DnsFailure::Kind::Malformed,
                    header.verdict == DnsCodec::HeaderCheck::Verdict::NotOurs && header.id != id_
                        ? QStringLiteral("reply id %1, expected %2").arg(header.id).arg(id_)
                        : header.detail);
    DnsCodec::Parsed parsed = DnsCodec::parseReply(message);
    if (!parsed.reply)
        return fail(DnsFailure::Kind::Malformed, parsed.error);
    if (!transfer_) {
        const qint64 roundTripUs = clock_.nsecsElapsed() / 1000;
        abort();
        emit answered(*parsed.reply, roundTripUs, true);
        return;
    }
    if (parsed.reply->rcode != DnsRcode::NoError)
        return fail(DnsFailure::Kind::TransferRefused, {}, parsed.reply->rcode);
    // A transfer starts and ends with the zone's SOA record.
    for (const DnsRecord& record : parsed.reply->answer)
        soaSeen_ += record.type == DnsType::SOA;
    transferRecords_ += parsed.reply->answer.size();
    // The server is still sending: the time-out counts from its last message.
    timer_.start(request_.timeoutMs);
    const bool complete = soaSeen_ >= 2 || (soaSeen_ == 0 && parsed.reply->answer.isEmpty());
    emit zoneRecords(parsed.reply->answer);
    // The receiver may have ended the transfer meanwhile.
    if (complete && running_) {
        abort();
        emit transferEnded(transferRecords_);
    }
}

void DnsExchange::onTimeout()
{
    if (!running_)
        return;
    // A transfer under way is not started again from its beginning.
    if (tryNumber_ < request_.tries && transferRecords_ == 0) {
        if (request_.tcp)
            socket_.close();
        sendTry();
        return;
    }
    fail(DnsFailure::Kind::TimedOut);
}

void DnsExchange::failNetwork(int socketsError)
{
    fail(DnsFailure::Kind::Network, socketsErrorText(socketsError), 0, socketsError);
}

void DnsExchange::fail(DnsFailure::Kind kind, const QString& detail, int rcode, int socketsError)
{
    abort();
    emit failed({kind, detail, rcode, socketsError});
}
