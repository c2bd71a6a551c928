/*
 * Shows the program's preferences, applies changes as they are clicked and prints them on the
 * command line. The click handlers for history, TTL, tray and banner set a field in the shared
 * context, which the running program reads, and write the same value to the settings store, which
 * keeps it for later runs. The palette and the font have no such field, so they are read back from
 * the store when needed. shownPreferences() builds the one list that the text report, the records
 * and the summary count draw on.
 */
#include "app/CPreferences.h"

#include "app/AppContext.h"
#include "app/FontDescription.h"
#include "app/HelpSite.h"
#include "app/PageView.h"
#include "app/PreferencesView.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/SheetView.h"

#include <QStringList>
#include <array>

namespace {

// The name is also the key by which onEditHistory() finds the file, so it has to be unique in the
// table.
struct HistoryFile {
    const char* name;     // shown in the drop-down list
    const char* fileName; // in the data folder
};

// The history lists the editor opens, in the order of the drop-down list.
constexpr std::array<HistoryFile, 19> kHistoryFiles{{
    {"NSLookup Hosts/IPs", "nslookup.dat"},
    {"NSLookup Name Server List", "nslkdef.dat"},
    {"NSLookup Root Server List", "nslkroot.dat"},
    {"Finger", "finger.dat"},
    {"Finger Proxy Server List", "fingrprx.dat"},
    {"Ping", "ping.dat"},
    {"Traceroute", "trace.dat"},
    {"Whois", "whois.dat"},
    {"Whois Server List", "whoissrv.dat"},
    {"Whois Proxy Server List", "whoisprx.dat"},
    {"URL Grabber (What's New)", "geturl.dat"},
    {"ZodUdorevi Start IP", "lantrnst.dat"},
    {"ZodUdorevi End IP", "lantrnen.dat"},
    {"Daytime", "daytime.dat"},
    {"Quote", "quote.dat"},
    {"Chargen", "chargen.dat"},
    {"TimeSync", "timesync.dat"},
    {"Find", "find.dat"},
    {"IDENT Server Response Name", "identcfg.dat"},
}};

const char* const kSection = "Preferences";

QString text(const char* source)
{
    return QString::fromLatin1(source);
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

int preference(const SettingsStore& settings, const char* key)
{
    return settings.readInt(SettingsCatalog::setting(kSection, key));
}

// The first tab takes the stored banner value a while after it opens; until
// then the store is what counts.
bool bannerShown(const SettingsStore& settings)
{
    return preference(settings, "Banner") != 0;
}

} // namespace

CPreferences::CPreferences(AppContext& app, QObject* parent)
    : PageBase(app, TabCatalog::Preferences, parent), report_(app)
{
}

QUrl CPreferences::helpUrl() const
{
    return HelpSite::pageUrl(app().settings(), text(tab().helpPage));
}

void CPreferences::onCreate()
{
    showFont(FontDescription::readOrRepair(app().settings()));
    if (!preferencesView_)
        return;
    QStringList names;
    for (const HistoryFile& file : kHistoryFiles)
        names << text(file.name);
    preferencesView_->setListItems(HistoryList, names, 0);
    preferencesView_->setChecked(EnableHistory, app().historyEnabled);
    // The option is added to the first button's control number: 0 ticks TtlAutomatic, 2 the button
    // two numbers further on. The buttons' numbers therefore have to follow each other without a
    // gap, in the order of the options.
    preferencesView_->setChecked(TtlAutomatic + app().ttlOption, true);
    preferencesView_->setChecked(MinimizeToTray, app().minimizeToTray);
    preferencesView_->setChecked(ShowBanner, bannerShown(app().settings()));
    // The palette number picks its button the same way, counted from PaletteSystem.
    preferencesView_->setChecked(PaletteSystem + preference(app().settings(), "Palette"), true);
}

void CPreferences::onActivate()
{
    if (preferencesView_)
        preferencesView_->setChecked(ShowBanner, bannerShown(app().settings()));
    if (app().sheet) {
        app().sheet->setResultsButtonsEnabled(false);
        app().sheet->setOkVisible(false);
    }
    // Capabilities and ping_group_range may have changed since the tab was last shown.
    showEchoPath();
}

void CPreferences::showFont(const FontDescription& font)
{
    if (!view())
        return;
    view()->setControlText(FaceName, font.drawnFace());
    view()->setControlText(PointSize, text(Text::kPoints).arg(font.pointSize));
}

void CPreferences::showEchoPath()
{
    if (view())
        view()->setControlText(EchoPath, echoPathText(probe_()));
}

QString CPreferences::echoPathText(std::optional<EchoTransportChoice::Path> found)
{
    if (!found)
        return text(Text::kNoEchoPath);
    return text(*found == EchoTransportChoice::Path::EchoService ? Text::kEchoService : Text::kRawSocket);
}

void CPreferences::onChangeFont()
{
    if (!preferencesView_)
        return;
    const FontDescription current = FontDescription::readOrRepair(app().settings());
    // The answer comes through a callback, and the view may have gone by then, so it is tested
    // again inside. The callback holds a plain pointer to this page, which therefore has to exist
    // until the answer comes. An empty choice changes neither the store nor the font shown.
    preferencesView_->chooseFont(current.toQFont(), [this](std::optional<QFont> chosen) {
        if (chosen && preferencesView_)
            applyFont(*chosen, preferencesView_->screenDotsPerInch());
    });
}

void CPreferences::applyFont(const QFont& font, int dotsPerInchY)
{
    // The stored description is read again and the chosen font laid over it, so the result starts
    // from what the store holds now and not from what it held when the dialog opened.
    const FontDescription chosen =
        FontDescription::readOrRepair(app().settings()).withFont(font, dotsPerInchY);
    chosen.write(app().settings());
    // Each tab takes it, and the rich-text panes the format made from it, when it is next shown.
    showFont(chosen);
}

void CPreferences::onHistoryClicked(bool checked)
{
    app().historyEnabled = checked;
    app().settings().writeInt(text(kSection), QStringLiteral("SavePreviousEntries"), checked ? 1 : 0);
}

void CPreferences::onEditHistory()
{
    if (!view() || !preferencesView_)
        return;
    // The lookup goes by the text of the drop-down list and not by an index. "Ping", for example,
    // matches the sixth row and opens ping.dat in the data folder; a text that matches no row
    // falls through to the message box.
    const QString selected = view()->controlText(HistoryList);
    for (const HistoryFile& file : kHistoryFiles) {
        if (selected == QLatin1String(file.name)) {
            preferencesView_->openHistoryEditor(app().dataFilePath(text(file.fileName)));
            return;
        }
    }
    view()->messageBox(text(Text::kCannotEdit), caption(), PageView::Icon::Exclamation);
}

void CPreferences::onTtlOptionClicked(int option)
{
    // The next command of any ICMP tool takes it; one that runs keeps its transport.
    app().ttlOption = option;
    app().settings().writeInt(text(kSection), QStringLiteral("TTLOption"), option);
}

void CPreferences::onMinimizeToTrayClicked(bool checked)
{
    app().minimizeToTray = checked;
    app().settings().writeInt(text(kSection), QStringLiteral("MinimizeToTray"), checked ? 1 : 0);
    // Turning the option off also removes the tray icon at once; turning it on adds none here.
    if (!checked && app().sheet)
        app().sheet->removeTrayIcon();
}

void CPreferences::onBannerClicked(bool checked)
{
    app().showBanner = checked;
    app().settings().writeInt(text(kSection), QStringLiteral("Banner"), checked ? 1 : 0);
}

void CPreferences::onPaletteClicked(int palette)
{
    app().settings().writeInt(text(kSection), QStringLiteral("Palette"), palette);
    // The number stored is the same one that setAppearance() takes. Without the window just the
    // store changes.
    if (app().sheet)
        app().sheet->setAppearance(palette);
}

// The order of the rows matters, because report() places the echo path by position. In each row
// the value is the text for a reader and the setting is the raw value behind it: "on" and true for
// a toggle, for example, or the option's text and its number for TTL.
QList<CPreferences::Shown> CPreferences::shownPreferences() const
{
    const FontDescription font = FontDescription::readOrRepair(app().settings());
    const int palette = preference(app().settings(), "Palette");
    const auto toggle = [](const char* name, const char* label, bool on) {
        return Shown{QLatin1String(name), text(label), onOff(on), on};
    };
    // ttlOption and palette index their text tables directly, so each has to be a valid index by
    // the time it gets here.
    return {
        {QStringLiteral("results_font"), QStringLiteral("Results font"),
         QStringLiteral("%1, %2 points (\"%3\")")
             .arg(font.faceName, QString::number(font.pointSize), font.displayText()),
         font.displayText()},
        toggle("history", Text::kEnableHistory, app().historyEnabled),
        {QStringLiteral("ttl_compatibility"), QStringLiteral("TTL Compatibility"),
         text(Text::kTtlOptions[app().ttlOption]), app().ttlOption},
        toggle("minimize_to_tray", Text::kMinimizeToTray, app().minimizeToTray),
        toggle("banner", Text::kShowBanner, bannerShown(app().settings())),
        {QStringLiteral("colours"), QStringLiteral("Colours"), text(Text::kPalettes[palette]), palette},
    };
}

QString CPreferences::report(std::optional<EchoTransportChoice::Path> echoPath) const
{
    // Counted from 0, the rows are font, history, TTL, tray, banner and colours. Inserting at 3
    // puts the echo path right after TTL and moves the tray row to 4, so the text has seven lines
    // while resultSummary() counts six. A row added before TTL needs that 3 raised as well.
    QStringList lines;
    for (const Shown& shown : shownPreferences())
        lines << shown.label + QStringLiteral(": ") + shown.value;
    // What Automatic Detection finds goes under the option it belongs to.
    lines.insert(3, echoPathText(echoPath));
    return lines.join(QLatin1String("\r\n")) + QStringLiteral("\r\n");
}

void CPreferences::reportPreferences(std::optional<EchoTransportChoice::Path> echoPath) const
{
    for (const Shown& shown : shownPreferences())
        reportResult(QStringLiteral("preference"), {{QStringLiteral("name"), shown.name},
                                                    {QStringLiteral("label"), shown.label},
                                                    {QStringLiteral("value"), shown.value},
                                                    {QStringLiteral("setting"), shown.setting}});
    const QString path = !echoPath ? QStringLiteral("none")
                         : *echoPath == EchoTransportChoice::Path::EchoService
                             ? QStringLiteral("echo_service")
                             : QStringLiteral("raw_socket");
    reportResult(QStringLiteral("echo_path"),
                 {{QStringLiteral("path"), path}, {QStringLiteral("text"), echoPathText(echoPath)}});
}

QJsonObject CPreferences::resultSummary() const
{
    return {{QStringLiteral("preferences"), int(shownPreferences().size())}};
}

bool CPreferences::startCommandLine(const ToolArguments&, QString*)
{
    // The probe runs once for both outputs, so the text and the records cannot disagree about the
    // path.
    const std::optional<EchoTransportChoice::Path> echoPath = probe_();
    report_.setText(report(echoPath));
    reportPreferences(echoPath);
    emit commandFinished(true);
    return true;
}
