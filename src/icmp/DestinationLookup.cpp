/*
 * Resolves a tool's destination and reports it through finished(), never from inside start().
 * start() either posts a dotted address to the event loop or hands the work to lookup_, whose
 * answer onLookupFinished() accepts only under the id it waits for.
 */
#include "icmp/DestinationLookup.h"

namespace {
constexpr quint32 kAddressNone = 0xFFFFFFFF; // what inet_addr() gives for a name
} // namespace

DestinationLookup::DestinationLookup(const HostLookup::Resolver& resolver, QObject* parent)
    : QObject(parent), lookup_(resolver)
{
    connect(&lookup_, &HostLookup::finished, this, &DestinationLookup::onLookupFinished);
}

std::optional<DestinationLookup::Kind> DestinationLookup::start(const QString& host, bool names)
{
    cancel();
    // pending_ alone cannot expose a stale posted answer: after a dotted start, a cancel and a
    // start by name it is true again, but the serial has moved from 1 to 2.
    ++serial_;
    // inet_addr() cannot tell 255.255.255.255 from a name, so it is looked up as one.
    std::optional<quint32> dotted = HostLookup::parseDottedAddress(host);
    if (dotted == kAddressNone)
        dotted.reset();
    dotted_ = dotted.value_or(0);
    byAddress_ = dotted.has_value();
    if (dotted && !names) {
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this, serial = serial_] {
                if (serial == serial_ && pending_)
                    finish(0, dotted_, QString());
            },
            Qt::QueuedConnection);
        return Kind::None;
    }
    lookupId_ = dotted ? lookup_.lookupByAddress(*dotted) : lookup_.lookupByName(host);
    if (lookupId_ == 0)
        return std::nullopt;
    pending_ = true;
    return dotted ? Kind::ByAddress : Kind::ByName;
}

void DestinationLookup::cancel()
{
    if (lookupId_ != 0)
        lookup_.cancel(lookupId_);
    lookupId_ = 0;
    pending_ = false;
}

void DestinationLookup::onLookupFinished(std::uint64_t id, int error, const HostEntry& entry)
{
    if (id == 0 || id != lookupId_)
        return;
    // Cleared before reporting, so a start() made by the receiver does not cancel the ended
    // lookup.
    lookupId_ = 0;
    if (error != 0) {
        // Without its name a dotted destination is still an address.
        finish(byAddress_ ? 0 : error, dotted_, QString());
        return;
    }
    if (entry.addresses.isEmpty())
        finish(0, dotted_, QString());
    else
        finish(0, entry.addresses.first(), entry.officialName);
}

void DestinationLookup::finish(int error, std::uint32_t address, const QString& name)
{
    // Reset before the signal, since a receiver may start the next lookup at once.
    pending_ = false;
    emit finished(error, address, name);
}
