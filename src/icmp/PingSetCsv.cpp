/*
 * Writes one ping set as a CSV row and reads such a row back. row() and parseRow() share a fixed
 * column order, and quoted() and splitFields() are each other's inverse for fields with commas,
 * quotes or line breaks. parseRow() refuses the whole row when a field does not fit, so a caller
 * gets a complete set or nullopt.
 */
#include "icmp/PingSetCsv.h"

#include "icmp/PingOutcome.h"

namespace {
// Must agree with the names in kHeader and the fields row() writes, as parseRow() rejects any
// other number.
constexpr int kColumns = 9;
constexpr const char* kHeader =
    "time,host,address,sent,received,loss_percent,rtt_min_ms,rtt_avg_ms,rtt_max_ms";

QByteArray isoTime(const QDateTime& time)
{
    // The offset makes each row stand alone across a change of the zone or
    // of summer time.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate).toUtf8();
}

std::optional<std::uint32_t> parseCount(const QString& field)
{
    bool ok = false;
    const uint value = field.toUInt(&ok);
    // toUInt would take "+5" as 5. An empty field already fails in toUInt, so a missing count is
    // not read as 0.
    if (!ok || field.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return std::uint32_t(value);
}

std::optional<std::uint32_t> parseDotted(const QString& field)
{
    const QStringList parts = field.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::uint32_t address = 0;
    for (const QString& part : parts) {
        const std::optional<std::uint32_t> byte = parseCount(part);
        // The length test refuses padded parts such as "0001", whose value alone would pass.
        if (!byte || *byte > 255 || part.size() > 3)
            return std::nullopt;
        address = address << 8 | *byte;
    }
    return address;
}
} // namespace

QByteArray PingSetCsv::header()
{
    return QByteArray(kHeader) + "\r\n";
}

QByteArray PingSetCsv::quoted(const QString& field)
{
    QByteArray bytes = field.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n'))
        return bytes;
    // Inner quotes are doubled before the outer pair is added: a"b becomes "a""b".
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

QByteArray PingSetCsv::row(const PingSetResult& set)
{
    QByteArrayList fields = {isoTime(set.time),
                             quoted(set.host),
                             PingOutcome::dotted(set.address).toLatin1(),
                             QByteArray::number(set.sent),
                             QByteArray::number(set.received),
                             QByteArray::number(set.lossPercent)};
    const std::optional<PingSetResult::RoundTrips>& trips = set.roundTrips;
    // Without round trips the three fields are left empty, not 0, since 0 ms is a valid time; the
    // column count stays the same.
    for (const std::uint32_t ms :
         {trips ? trips->minimum : 0, trips ? trips->average : 0, trips ? trips->maximum : 0})
        fields << (trips ? QByteArray::number(ms) : QByteArray());
    return fields.join(',') + "\r\n";
}

std::optional<QStringList> PingSetCsv::splitFields(QByteArrayView line)
{
    QStringList fields;
    QByteArray field;
    bool inQuotes = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            // Inside quotes a comma is data, and a doubled quote yields one: "a""b",c splits into
            // a"b and c.
            if (c != '"')
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                field += line[++i];
            else
                inQuotes = false;
        } else if (c == ',') {
            fields << QString::fromUtf8(field);
            field.clear();
            wasQuoted = false;
        } else if (c == '"' && field.isEmpty() && !wasQuoted) {
            inQuotes = wasQuoted = true;
        } else {
            field += c;
        }
    }
    if (inQuotes)
        return std::nullopt;
    // No comma follows the last field, so it is added here. An empty line thus gives one empty
    // field, which parseRow() refuses by its count.
    fields << QString::fromUtf8(field);
    return fields;
}

std::optional<PingSetResult> PingSetCsv::parseRow(QByteArrayView line)
{
    const std::optional<QStringList> fields = splitFields(line);
    if (!fields || fields->size() != kColumns)
        return std::nullopt;
    const QStringList& f = *fields;
    PingSetResult set;
    set.time = QDateTime::fromString(f[0], Qt::ISODate);
    const std::optional<std::uint32_t> address = parseDotted(f[2]);
    const std::optional<std::uint32_t> sent = parseCount(f[3]);
    const std::optional<std::uint32_t> received = parseCount(f[4]);
    const std::optional<std::uint32_t> loss = parseCount(f[5]);
    // The header line fails here too, as "time" is no date.
    if (!set.time.isValid() || !address || !sent || !received || !loss || *received > *sent || *loss > 100)
        return std::nullopt;
    set.time = set.time.toLocalTime();
    set.host = f[1];
    set.address = *address;
    set.sent = *sent;
    set.received = *received;
    set.lossPercent = *loss;
    // All three empty means that no round trips were recorded. If only some are empty,
    // parseCount() fails below and the row is refused.
    if (f[6].isEmpty() && f[7].isEmpty() && f[8].isEmpty())
        return set;
    const std::optional<std::uint32_t> minimum = parseCount(f[6]);
    const std::optional<std::uint32_t> average = parseCount(f[7]);
    const std::optional<std::uint32_t> maximum = parseCount(f[8]);
    if (!minimum || !average || !maximum)
        return std::nullopt;
    set.roundTrips = PingSetResult::RoundTrips{*minimum, *average, *maximum};
    return set;
}
