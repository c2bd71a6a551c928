/*
 * Shows this computer's memory, free disk space, name and address, and reports the memory, the
 * disk and the file versions as records on the command line. onCreate() takes the system figures
 * once through a replaceable probe and keeps them; later calls just format what was kept, while
 * the name and address are read from the shared context each time. onCreate() therefore has to run
 * before startCommandLine(), or memory and disk come out as unavailable. A figure the system could
 * not give stays empty up to the output and is not turned into zero.
 */
#include "app/CAboutTab.h"

#include "app/AppContext.h"
#include "app/FileVersions.h"
#include "app/PageView.h"
#include "app/SheetView.h"
#include "support/SupportLibrary.h"

#include <QDir>
#include <QStorageInfo>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

namespace {
constexpr CAboutTab::Control kLines[] = {CAboutTab::MemoryLine, CAboutTab::DiskLine, CAboutTab::LocalNameLine,
                                         CAboutTab::LocalAddressLine};

// The data folder may not exist yet: its nearest existing parent is on the same file system.
QString existingFolder(QString folder)
{
    // With a missing /home/u/a/b/ the folder becomes /home/u/a and then /home/u, where the loop
    // stops if that exists. At the root the parent equals the folder, and the break ends the loop.
    while (!folder.isEmpty() && !QDir(folder).exists()) {
        const QString parent = QDir::cleanPath(folder + QStringLiteral("/.."));
        if (parent == folder)
            break;
        folder = parent;
    }
    return folder;
}
} // namespace

CAboutTab::CAboutTab(AppContext& app, QObject* parent) : ToolPage(app, TabCatalog::About, parent)
{
}

CAboutTab::SystemFigures CAboutTab::readSystem(const QString& folder)
{
    SystemFigures figures;
    struct sysinfo info {};
    // totalram counts units of mem_unit bytes; widening it first keeps the product from
    // overflowing where unsigned long has 32 bits.
    if (sysinfo(&info) == 0)
        figures.totalMemoryBytes = std::uint64_t{info.totalram} * info.mem_unit;
    const QString existing = existingFolder(folder);
    struct statvfs disk {};
    // An empty folder name skips the call and leaves the disk figure unset. f_bavail is counted in
    // units of f_frsize, not of f_bsize.
    if (!existing.isEmpty() && statvfs(QFile::encodeName(existing).constData(), &disk) == 0) {
        // What an ordinary user may still write, as the program's own files are.
        figures.freeDiskBytes = std::uint64_t{disk.f_bavail} * disk.f_frsize;
        figures.mountPoint = QStorageInfo(existing).rootPath();
    }
    return figures;
}

// A figure of zero would still be shown as a number; only a missing one reads "Unavailable".
// 17179869184 bytes become "16777216 KB Physical Memory".
QString CAboutTab::memoryLine(const SystemFigures& figures)
{
    if (!figures.totalMemoryBytes)
        return QString::fromLatin1(Text::kUnavailable);
    return QString::fromLatin1(Text::kMemory).arg(*figures.totalMemoryBytes / 1024);
}

QString CAboutTab::diskLine(const SystemFigures& figures)
{
    if (!figures.freeDiskBytes)
        return QString::fromLatin1(Text::kUnavailable);
    // The mount point is filled in last, so a percent sign and digit in its name are not taken for
    // a place marker.
    return QString::fromLatin1(Text::kDisk).arg(*figures.freeDiskBytes / 1024).arg(figures.mountPoint);
}

QUrl CAboutTab::mailUrl()
{
    return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(Text::kMailAddress));
}

QUrl CAboutTab::webUrl()
{
    return QUrl(QString::fromLatin1(Text::kWebSite));
}

QString CAboutTab::fileVersionsText() const
{
    return FileVersions::text(GetDUDEVERE_DLLVersion(), resolverVersion_());
}

QString CAboutTab::lineText(Control line) const
{
    switch (line) {
    case MemoryLine:
        return memoryLine(figures_);
    case DiskLine:
        return diskLine(figures_);
    case LocalNameLine:
        return app().localNameLine;
    case LocalAddressLine:
        return app().localAddressLine;
    default:
        return {};
    }
}

void CAboutTab::onCreate()
{
    figures_ = probe_(app().dataFolder());
    ToolPage::onCreate();
    showLines();
}

void CAboutTab::onActivate()
{
    ToolPage::onActivate();
    if (app().sheet)
        app().sheet->setResultsButtonsEnabled(false);
    // The Name Server Lookup tab may have found this computer's name since.
    showLines();
}

void CAboutTab::showLines()
{
    QString report;
    for (const Control line : kLines) {
        if (view())
            view()->setControlText(line, lineText(line));
        // Without the window nothing has looked this computer's name up: no line for it.
        if (!lineText(line).isEmpty())
            report += lineText(line) + QStringLiteral("\r\n");
    }
    results().setText(report + QStringLiteral("\r\n") + fileVersionsText() + QStringLiteral("\r\n"));
}

bool CAboutTab::startCommandLine(const ToolArguments&, QString*)
{
    reportFigures();
    // The work is done by now and the signal goes out before the return, so a listener has to be
    // connected before this call.
    emit commandFinished(true);
    return true;
}

void CAboutTab::reportFigures() const
{
    // The "available" field is there either way, "total_kb" only with a known figure, so a missing
    // figure cannot be read as zero.
    QJsonObject memory{{QStringLiteral("available"), figures_.totalMemoryBytes.has_value()},
                       {QStringLiteral("text"), memoryLine(figures_)}};
    if (figures_.totalMemoryBytes)
        memory.insert(QStringLiteral("total_kb"), qint64(*figures_.totalMemoryBytes / 1024));
    reportResult(QStringLiteral("memory"), memory);

    QJsonObject disk{{QStringLiteral("available"), figures_.freeDiskBytes.has_value()},
                     {QStringLiteral("text"), diskLine(figures_)}};
    if (figures_.freeDiskBytes) {
        disk.insert(QStringLiteral("free_kb"), qint64(*figures_.freeDiskBytes / 1024));
        disk.insert(QStringLiteral("mount_point"), figures_.mountPoint);
    }
    reportResult(QStringLiteral("disk"), disk);

    const QStringList versions = FileVersions::lines(GetDUDEVERE_DLLVersion(), resolverVersion_());
    for (qsizetype i = 0; i < versions.size(); ++i) {
        QJsonObject fields{{QStringLiteral("text"), versions[i]}};
        // The first line is taken to be the program's own, so FileVersions::lines() has to keep it
        // first.
        if (i == 0) {
            fields.insert(QStringLiteral("name"), QLatin1String(FileVersions::kProgramName));
            fields.insert(QStringLiteral("version"), QLatin1String(FileVersions::kProgramVersion));
            fields.insert(QStringLiteral("build_date"), FileVersions::buildDay().toString(Qt::ISODate));
        }
        reportResult(QStringLiteral("file_version"), fields);
    }
}

QJsonObject CAboutTab::resultSummary() const
{
    return {{QStringLiteral("file_versions"),
             int(FileVersions::lines(GetDUDEVERE_DLLVersion(), resolverVersion_()).size())}};
}
