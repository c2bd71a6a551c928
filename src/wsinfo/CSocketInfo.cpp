/*
 * Presents the sockets startup data and the socket types found by a probe, as separate fields and
 * as one text report. onCreate gathers both once, and fill() turns them into the texts in values_.
 * The controls, the report and the command-line results all read from there, so onCreate has to
 * come before any of them. Nothing runs in the background: the command line reports the stored
 * values and finishes at once.
 */
#include "wsinfo/CSocketInfo.h"

#include "app/AppContext.h"
#include "app/PageView.h"
#include "app/SheetView.h"
#include "support/SupportLibrary.h"

// Each entry holds the control id, the label on the tab and the label in the report. The order is
// that of both the form and the report. The null report label keeps the socket types out of the
// report's loop, as they follow under a heading of their own.
const CSocketInfo::FieldInfo CSocketInfo::kFields[8] = {
    {UsingVersion, "Using Sockets Version", "Using Sockets Version: "},
    {HighestVersion, "Highest Supported Sockets Version", "Highest Supported Sockets Version: "},
    {Status, "Status", "Status: "},
    {Description, "Description", "Description: "},
    {MaxSockets, "Maximum Sockets", "Max Sockets: "},
    {MaxUdpDatagram, "Maximum UDP Datagram", "Max UDP Datagram: "},
    {Vendor, "Vendor Information", "Vendor Information: "},
    {SocketTypesField, "Socket Types Supported", nullptr},
};

namespace {
QString orNotAvailable(const QString& text)
{
    return text.isEmpty() ? QString::fromLatin1(CSocketInfo::Text::kNotAvailable) : text;
}
} // namespace

CSocketInfo::CSocketInfo(AppContext& app, QObject* parent) : ToolPage(app, TabCatalog::WinSockInfo, parent)
{
}

// Each text ends in a line break, so fill() can simply join them; reportFields() trims it off
// again. The empty result is for a value outside the enumeration.
QString CSocketInfo::socketTypeLine(SocketTypes::Kind kind)
{
    using Kind = SocketTypes::Kind;
    switch (kind) {
    case Kind::Stream:
        return QStringLiteral("Stream Sockets\r\n");
    case Kind::Datagram:
        return QStringLiteral("UDP Datagram Sockets\r\n");
    case Kind::Raw:
        return QStringLiteral("Raw Sockets\r\n");
    case Kind::ReliableMessage:
        return QStringLiteral("Reliably Delivered Message Socket\r\n");
    case Kind::SequencedPacket:
        return QStringLiteral("Sequenced Packet Stream Socket\r\n");
    case Kind::IcmpDatagram:
        return QStringLiteral("ICMP Datagram Sockets\r\n");
    }
    return {};
}

// The low byte is the major version and the high byte the minor one: 0x0102 gives "2.1".
QString CSocketInfo::versionText(std::uint16_t version)
{
    return QStringLiteral("%1.%2").arg(version & 0xFF).arg(version >> 8);
}

void CSocketInfo::fill(const SocketsStartupData& data, const QList<SocketTypes::Kind>& kinds)
{
    kinds_ = kinds;
    values_[UsingVersion] = versionText(data.version);
    values_[HighestVersion] = versionText(data.highVersion);
    values_[Status] = orNotAvailable(data.systemStatus);
    values_[Description] = orNotAvailable(data.description);
    // The casts choose the unsigned overload, so the text is plain digits that reportFields() can
    // turn back into a number.
    values_[MaxSockets] = QString::number(static_cast<unsigned>(data.maxSockets));
    values_[MaxUdpDatagram] = QString::number(static_cast<unsigned>(data.maxUdpDatagram));
    values_[Vendor] = orNotAvailable(data.vendorInfo);
    QString lines;
    for (const SocketTypes::Kind kind : kinds)
        lines += socketTypeLine(kind);
    values_[SocketTypesField] = lines;
    // Without a view only the controls are skipped; the values and the report are still made.
    if (view()) {
        for (const FieldInfo& field : kFields)
            view()->setControlText(field.id, values_.value(field.id));
    }
    // The tab's widget ignores pane text, so this changes nothing on screen; the user sees the
    // fields set above.
    results().setText(reportText());
}

QString CSocketInfo::fieldText(Field field) const
{
    return values_.value(field);
}

// Each labelled field is followed by an empty line, as in "Using Sockets Version: 2.2\r\n\r\n";
// the socket types close the report, one per line.
QString CSocketInfo::reportText() const
{
    QString report = QString::fromLatin1(Text::kReportTitle);
    for (const FieldInfo& field : kFields) {
        if (field.reportLabel)
            report +=
                QString::fromLatin1(field.reportLabel) + values_.value(field.id) + QStringLiteral("\r\n\r\n");
    }
    return report + QString::fromLatin1(Text::kSocketTypesHeading) + values_.value(SocketTypesField);
}

void CSocketInfo::onCreate()
{
    // Filled before the base class's part runs, so that part already finds the values and the
    // report in place.
    fill(app().socketsData, probe_());
    ToolPage::onCreate();
}

void CSocketInfo::onActivate()
{
    ToolPage::onActivate();
    if (app().sheet) {
        // These match onSheetCommand, which does nothing for the same commands.
        app().sheet->setButtonEnabled(SheetView::Find, false);
        app().sheet->setButtonEnabled(SheetView::AutoPaste, false);
    }
}

void CSocketInfo::onSheetCommand(SheetCommand command)
{
    switch (command) {
    case SheetCommand::Copy:
        // The whole report, whatever part of a field is selected.
        if (view())
            CopyTextToClipboard(*view(), ResultsPane::paneText(reportText(), false));
        break;
    case SheetCommand::Print:
    case SheetCommand::SaveToFile:
        ToolPage::onSheetCommand(command);
        break;
    // Listed without an action so that they do not reach ToolPage.
    case SheetCommand::Find:
    case SheetCommand::FindNext:
    case SheetCommand::AutoPaste:
        break;
    }
}

bool CSocketInfo::startCommandLine(const ToolArguments&, QString*)
{
    reportFields();
    // Emitted before this method returns, so a listener must be connected before the call.
    emit commandFinished(true);
    return true;
}

// Reads the stored texts, so an empty status, description or vendor is reported as the "not
// available" text. The two limits are turned back into numbers.
void CSocketInfo::reportFields() const
{
    reportResult(QStringLiteral("startup"),
                 {{QStringLiteral("version"), values_.value(UsingVersion)},
                  {QStringLiteral("high_version"), values_.value(HighestVersion)},
                  {QStringLiteral("system_status"), values_.value(Status)},
                  {QStringLiteral("description"), values_.value(Description)},
                  {QStringLiteral("max_sockets"), values_.value(MaxSockets).toLongLong()},
                  {QStringLiteral("max_udp_datagram"), values_.value(MaxUdpDatagram).toLongLong()},
                  {QStringLiteral("vendor_info"), values_.value(Vendor)}});
    // Goes over all kinds, not just those in kinds_, so that a type that could not be created is
    // reported too, with "created" false.
    for (const SocketTypes::Kind kind : SocketTypes::allKinds()) {
        const SocketTypes::Parameters socket = SocketTypes::parameters(kind);
        reportResult(QStringLiteral("socket_type"),
                     {{QStringLiteral("name"), socketTypeLine(kind).trimmed()},
                      {QStringLiteral("family"), QLatin1String(socket.familyName)},
                      {QStringLiteral("socket_type"), QLatin1String(socket.typeName)},
                      {QStringLiteral("protocol_number"), socket.protocol},
                      {QStringLiteral("created"), kinds_.contains(kind)}});
    }
}

QJsonObject CSocketInfo::resultSummary() const
{
    // The first count is of the kinds known, the second of those the probe returned.
    return {{QStringLiteral("socket_types"), int(SocketTypes::allKinds().size())},
            {QStringLiteral("socket_types_created"), int(kinds_.size())}};
}
