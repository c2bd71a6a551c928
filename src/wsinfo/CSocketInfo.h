#pragma once

#include "app/ToolPage.h"
#include "support/SocketsStartupData.h"
#include "wsinfo/SocketTypes.h"

#include <QMap>
#include <functional>

// The WinSock Info tab: what the sockets layer reported when it started and
// which kinds of socket can be created here, in eight read-only fields. Print,
// Save To File and Copy take the report built from them; the results pane
// behind those commands holds that report.
class CSocketInfo : public ToolPage {
    Q_OBJECT
public:
    // Control ids of the fields, in the order of the report.
    enum Field {
        UsingVersion = 1006,
        HighestVersion = 1046,
        Status = 1004,
        Description = 1005,
        MaxSockets = 1042,
        MaxUdpDatagram = 1043,
        Vendor = 1044,
        SocketTypesField = 1045,
    };
    static constexpr int kHelpLinkId = 1282;

    struct Text {
        static constexpr const char* kNotAvailable = "Not Available"; // 57465
        static constexpr const char* kReportTitle = "Sockets Information\r\n\r\n\r\n";
        static constexpr const char* kSocketTypesHeading = "Socket Types Supported:\r\n";
    };

    struct FieldInfo {
        Field id;
        const char* label;       // beside the field
        const char* reportLabel; // before its value in the report
    };
    // The eight fields, in the order of the report.
    static const FieldInfo kFields[8];

    explicit CSocketInfo(AppContext& app, QObject* parent = nullptr);

    // The probe of the socket kinds; SocketTypes::available() unless a test replaces it.
    void setSocketTypesProbe(std::function<QList<SocketTypes::Kind>()> probe) { probe_ = std::move(probe); }

    // The field's value, as shown.
    QString fieldText(Field field) const;
    // Print, Save To File and Copy take this text.
    QString reportText() const;

    static QString socketTypeLine(SocketTypes::Kind kind);
    static QString versionText(std::uint16_t version);
    // The fields' values from the start-up data and the socket kinds found.
    void fill(const SocketsStartupData& data, const QList<SocketTypes::Kind>& kinds);

    void onCreate() override;
    void onActivate() override;
    void onSheetCommand(SheetCommand command) override;
    // No arguments: prints the report.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // How many kinds of socket were tried and how many could be created.
    QJsonObject resultSummary() const override;

private:
    // The start-up data and each kind of socket, as records.
    void reportFields() const;

    std::function<QList<SocketTypes::Kind>()> probe_ = &SocketTypes::available;
    QMap<int, QString> values_;
    QList<SocketTypes::Kind> kinds_; // those that could be created
};
