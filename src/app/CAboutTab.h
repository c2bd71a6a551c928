#pragma once

#include "app/ToolPage.h"
#include "support/ResolverLibrary.h"

#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>

// The About tab: how much memory this computer has, how much room is left where
// the program keeps its files, this computer's name and address as the Name
// Server Lookup tab found them, the maker's mail and web links and the File
// Versions button. There is nothing here for the results buttons.
class CAboutTab : public ToolPage {
    Q_OBJECT
public:
    enum Control {
        MemoryLine = 1155,
        DiskLine = 1156,
        LocalNameLine = 1159,
        LocalAddressLine = 1160,
        FileVersionsButton = 1251,
        MailLink = 1280,
        WebLink = 1293,
        TipButton = 1252,
    };

    struct Text {
        static constexpr const char* kMemory = "%1 KB Physical Memory"; // 103
        static constexpr const char* kDisk = "%1 KB Free on %2";        // 104, with the mount point
        static constexpr const char* kUnavailable = "Unavailable";      // 105
        static constexpr const char* kMailAddress = "lanterna@corvane.example";
        static constexpr const char* kWebSite = "https://www.corvane.example/";
        static constexpr const char* kMailTip =
            "Click here to use your default email system to email us."; // 57539
        static constexpr const char* kWebTip =
            "Go to Corvane, Inc. Web site using your default web browser."; // 57537
        static constexpr const char* kFileVersions = "File Versions...";
        static constexpr const char* kFileVersionsTip = "Show Lanterna file versions"; // 57526
        static constexpr const char* kTip = "Tip of the Day...";
        static constexpr const char* kTipTip = "Show a tip about using Lanterna.";
    };

    // What the system says of its memory and of the file system that holds the
    // data folder; a figure it could not give is empty.
    struct SystemFigures {
        std::optional<std::uint64_t> totalMemoryBytes;
        std::optional<std::uint64_t> freeDiskBytes;
        QString mountPoint;
    };
    using SystemProbe = std::function<SystemFigures(const QString& folder)>;

    explicit CAboutTab(AppContext& app, QObject* parent = nullptr);

    // sysinfo() and statvfs() unless a test gives its own figures.
    void setSystemProbe(SystemProbe probe) { probe_ = std::move(probe); }
    static SystemFigures readSystem(const QString& folder);

    // The resolver library's version text, for the File Versions text; a test may
    // give its own.
    void setResolverVersion(std::function<QString()> version) { resolverVersion_ = std::move(version); }
    QString fileVersionsText() const;

    static QString memoryLine(const SystemFigures& figures);
    static QString diskLine(const SystemFigures& figures);
    static QUrl mailUrl();
    static QUrl webUrl();

    // The four lines, as shown.
    QString lineText(Control line) const;

    void onCreate() override;
    void onActivate() override;
    void onSheetCommand(SheetCommand) override {}
    // No arguments: prints the four lines and the file versions.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // How many file version lines there are.
    QJsonObject resultSummary() const override;

private:
    void showLines();
    // The memory and disk figures and the file versions, as records.
    void reportFigures() const;

    SystemProbe probe_ = &CAboutTab::readSystem;
    std::function<QString()> resolverVersion_ = &ResolverLibrary::version;
    SystemFigures figures_;
};
