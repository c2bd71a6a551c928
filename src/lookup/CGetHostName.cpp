#include "lookup/CGetHostName.h"

#include "app/AppContext.h"
#include "app/PageView.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "support/SocketsError.h"

#include <unistd.h>

namespace {

constexpr quint32 kBroadcastAddress = 0xFFFFFFFFu;

QString text(const char* source)
{
    return QString::fromLatin1(source);
}

QString dottedAddress(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// This computer's name, or "" when the system cannot tell it.
QString localHostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

} // namespace

CGetHostName::CGetHostName(AppContext& app, QObject* parent)
    : ToolPage(app, TabCatalog::NameServerLookup, HostCombo, text(kHistoryFile), parent)
{
    connect(&lookup_, &HostLookup::finished, this, &CGetHostName::onLookupFinished);
    connect(&timers_, &PageTimers::timeout, this, &CGetHostName::onTimer);
}

CGetHostName::~CGetHostName()
{
    if (app().identServer == &identServer_)
        app().identServer = nullptr;
}

void CGetHostName::onCreate()
{
    ToolPage::onCreate();
    setAnimating(false);
    localHostMode_ = true;
    setStatus(text(Text::kReady));

    // In the window this page starts the sockets layer; on the command line the
    // layer is already up and the tool runs its own query instead.
    const bool firstTabOfWindow = app().startSockets && view();
    if (firstTabOfWindow) {
        const QString failure = app().startSockets(*view());
        if (!failure.isEmpty()) {
            setStatus(failure);
            localHostMode_ = false;
        }
    } else {
        localHostMode_ = false;
    }
    if (localHostMode_)
        simpleQuery();

    // The IDENT Server tab switches the server that this page runs.
    if (firstTabOfWindow)
        app().identServer = &identServer_;
    if (view()) {
        // Their commands come with the advanced queries.
        for (int id : {AdvQuerySetup, AdvQuery, ListDomain})
            view()->setControlEnabled(id, false);
        view()->setFocus(HostCombo);
    }
    setHostText(app().settings().readText(text(kSettingsSection), QStringLiteral("lastQuery"),
                                          QStringLiteral("localhost")));
    setBannerShown(true);
    timers_.setTimer(kBannerTimer, kBannerDelayMs);
    if (firstTabOfWindow)
        identServer_.start();
}

void CGetHostName::onActivate()
{
    ToolPage::onActivate();
    setBannerShown(app().showBanner);
}

void CGetHostName::onSheetCommand(SheetCommand command)
{
    if (isBusy()) {
        if (command == SheetCommand::Print && view())
            view()->beep();
        return;
    }
    if (command == SheetCommand::SaveToFile && view()) {
        results().saveToFile(*view(), text(Text::kNothingToSaveCaption));
        return;
    }
    ToolPage::onSheetCommand(command);
}

void CGetHostName::onReset()
{
    if (isBusy())
        stop();
    timers_.killTimer(kBannerTimer);
    identServer_.stop();
}

bool CGetHostName::startCommandLine(const QStringList& args, QString* error)
{
    if (args.size() != 1) {
        *error = QStringLiteral("usage: lanterna lookup HOST (a host name or a dotted IPv4 address)");
        return false;
    }
    setHostText(args.first());
    simpleQuery();
    return true;
}

void CGetHostName::simpleQuery()
{
    if (!view())
        return;
    PageView& page = *view();
    if (isBusy()) {
        page.beep();
        return;
    }
    takeHostEntry();
    if (refuseHostEntry(hostText())) {
        emit commandFinished(false);
        return;
    }
    results().setText({});
    setHostText(hostText().trimmed());
    recordHostText();

    if (localHostMode_) {
        results().setText(text(Text::kNetworkHint));
        setHostText(localHostName());
        app().localNameLine = text(Text::kLocalName) + hostText();
    }
    if (hostText().isEmpty()) {
        page.beep();
        results().setText(text(localHostMode_ ? Text::kLocalNameUnknown : Text::kHostMissing));
        localHostMode_ = false;
        setAnimating(false);
        emit commandFinished(false);
        return;
    }
    if (!localHostMode_)
        app().settings().writeText(text(kSettingsSection), QStringLiteral("lastQuery"), hostText());

    setBusy(true);
    setAnimating(true);
    const std::optional<quint32> address = HostLookup::parseDottedAddress(hostText());
    if (address && *address != kBroadcastAddress && !localHostMode_) {
        setStatus(text(Text::kGettingHostByAddress));
        lookupId_ = lookup_.lookupByAddress(*address);
    } else {
        setStatus(text(Text::kGettingHostByName));
        lookupId_ = lookup_.lookupByName(hostText());
    }
    if (lookupId_ == 0) {
        results().setText(ParseSocketsError());
        finishQuery(false);
    }
}

void CGetHostName::stop()
{
    const bool wasRunning = isBusy();
    setBusy(false);
    localHostMode_ = false;
    setAnimating(false);
    if (lookupId_ != 0) {
        setStatus(text(Text::kAttemptingCancellation));
        lookup_.cancel(lookupId_);
        lookupId_ = 0;
    }
    setStatus(text(Text::kReady));
    if (view())
        view()->setFocus(HostCombo);
    if (wasRunning)
        emit commandFinished(false);
}

void CGetHostName::onLookupFinished(std::uint64_t id, int error, const HostEntry& entry)
{
    if (id != lookupId_)
        return;
    lookupId_ = 0;
    if (error != 0) {
        results().setText(text(Text::kLookupFailed).arg(socketsErrorText(error)));
        // This computer's name is not known to the resolver: the next query is the user's own.
        localHostMode_ = false;
    } else {
        setStatus(text(Text::kParsingResults));
        showHostEntry(entry);
    }
    finishQuery(error == 0);
}

void CGetHostName::showHostEntry(const HostEntry& entry)
{
    results().setText(localHostMode_ ? text(Text::kLocalHostHeader)
                                     : text(Text::kHostHeader).arg(hostText()));
    results().append(text(Text::kTranslatedName) + entry.officialName);
    for (quint32 address : entry.addresses)
        results().append(QStringLiteral("\r\n") + text(Text::kIpAddress) + dottedAddress(address));
    for (const QString& alias : entry.aliases)
        results().append(QStringLiteral("\r\n") + text(Text::kAlias) + alias);

    if (localHostMode_) {
        app().localNameLine = text(Text::kLocalName) + entry.officialName;
        if (!entry.addresses.isEmpty()) {
            app().localAddressLine = text(Text::kIpAddress) + dottedAddress(entry.addresses.first());
            localHostMode_ = false;
        }
    }
}

void CGetHostName::finishQuery(bool ok)
{
    setBusy(false);
    setAnimating(false);
    setStatus(text(Text::kReady));
    emit commandFinished(ok);
}

void CGetHostName::onTimer(int id)
{
    if (id != kBannerTimer)
        return;
    timers_.killTimer(kBannerTimer);
    app().showBanner = app().settings().readInt(SettingsCatalog::setting("Preferences", "Banner")) != 0;
    setBannerShown(app().showBanner);
}

void CGetHostName::setStatus(const QString& status)
{
    statusText_ = status;
    if (view())
        view()->setControlText(Status, status);
    emit statusTextChanged(status);
}

void CGetHostName::setAnimating(bool running)
{
    animating_ = running;
    emit animationChanged(running);
}

void CGetHostName::setBannerShown(bool shown)
{
    bannerShown_ = shown;
    emit bannerChanged(shown);
}
