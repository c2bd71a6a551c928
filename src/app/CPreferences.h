#pragma once

#include "app/PageBase.h"
#include "app/ResultsPane.h"
#include "icmp/EchoTransportChoice.h"

#include <QJsonValue>
#include <QUrl>
#include <functional>
#include <optional>

class PreferencesView;
struct FontDescription;

// The Preferences tab: the settings several tabs share. The results font,
// whether the host history lists keep entries (with an editor for each list),
// the TTL compatibility option of the ICMP tools, minimizing to the tray, the
// Name Server Lookup banner and the window's colours. Every change takes effect
// and is stored at once. On the command line (`lanterna preferences`) it prints
// them.
class CPreferences : public PageBase {
    Q_OBJECT
public:
    enum Control {
        ChangeFont = 1161,
        FaceName = 1162,
        PointSize = 1163,
        TtlAutomatic = 1177, // the radio group: TtlAutomatic + option
        TtlWinsock2 = 1178,
        TtlOther = 1179,
        EnableHistory = 1187,
        HistoryList = 1188,
        EditHistory = 1189,
        ShowBanner = 1241,
        MinimizeToTray = 1277,
        HelpLink = 1289,
        // What Automatic Detection finds on this computer: one line by the radio group.
        EchoPath = 1290,
        PaletteSystem = 1291, // the radio group: PaletteSystem + "Palette"
        PaletteLight = 1292,
        PaletteDark = 1293,
    };

    struct Text {
        static constexpr const char* kCannotEdit = "Cannot edit selection or no current selection.";
        static constexpr const char* kPoints = "%1 points";
        static constexpr const char* kEchoService =
            "Automatic Detection uses the echo service here (ICMP datagram sockets).";
        static constexpr const char* kRawSocket =
            "Automatic Detection uses a raw ICMP socket here: net.ipv4.ping_group_range does not admit "
            "this user's group to ICMP datagram sockets.";
        static constexpr const char* kNoEchoPath =
            "No echo path works here. Widen net.ipv4.ping_group_range to admit this user's group, or run "
            "the tools as root (raw ICMP sockets need CAP_NET_RAW).";

        // The controls' captions, which the command line's report repeats.
        static constexpr const char* kEnableHistory = "Enable Listbox History";
        static constexpr const char* kMinimizeToTray = "Minimize to Taskbar Tray";
        static constexpr const char* kShowBanner = "Show NSLOOKUP Color Banner";
        // The radio buttons, by value.
        static constexpr const char* kTtlOptions[3] = {"Automatic Detection", "Winsock 2.0", "Other"};
        static constexpr const char* kPalettes[3] = {"System", "Light", "Dark"};
    };

    explicit CPreferences(AppContext& app, QObject* parent = nullptr);

    // The view must outlive the page's use of it; null detaches.
    void attachPreferencesView(PreferencesView* view) { preferencesView_ = view; }
    // The command line's standard output, where the report goes.
    void attachResultsView(ResultsPaneView* view) override { report_.attachView(view); }
    // What Automatic Detection finds; EchoTransportChoice::detectAutomatic()
    // unless a test replaces it.
    void setEchoPathProbe(std::function<std::optional<EchoTransportChoice::Path>()> probe)
    {
        probe_ = std::move(probe);
    }

    // Fills the history list, shows the font and copies the shared values into the controls.
    void onCreate() override;
    // Shows the banner value and what Automatic Detection finds now; the
    // results buttons are off and OK hidden.
    void onActivate() override;
    // No arguments: prints the preferences.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    QString resultsText() const override { return report_.text(); }
    // How many preferences the report shows.
    QJsonObject resultSummary() const override;

    // The tab's controls; a check box hands over its new state.
    void onChangeFont();
    void onHistoryClicked(bool checked);
    void onEditHistory();
    void onTtlOptionClicked(int option);
    void onMinimizeToTrayClicked(bool checked);
    void onBannerClicked(bool checked);
    void onPaletteClicked(int palette);

    // The font dialog's OK: `font`, chosen at a screen of `dotsPerInchY`,
    // becomes the results font.
    void applyFont(const QFont& font, int dotsPerInchY);

    static QString echoPathText(std::optional<EchoTransportChoice::Path> found);
    QUrl helpUrl() const;

private:
    void showFont(const FontDescription& font);
    void showEchoPath();
    // A preference as the report shows it, and its value as stored.
    struct Shown {
        QString name; // the record's name for it
        QString label;
        QString value;
        QJsonValue setting;
    };
    QList<Shown> shownPreferences() const;
    QString report(std::optional<EchoTransportChoice::Path> echoPath) const;
    void reportPreferences(std::optional<EchoTransportChoice::Path> echoPath) const;

    PreferencesView* preferencesView_ = nullptr;
    ResultsPane report_;
    std::function<std::optional<EchoTransportChoice::Path>()> probe_ = &EchoTransportChoice::detectAutomatic;
};
