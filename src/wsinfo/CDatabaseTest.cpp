/*
 * Runs the database scans and stores the output of each choice separately. analyze() fixes the
 * run's choice in runChoice_ and starts scan_, whose slices arrive in onSlice. There the entries
 * become lines, which output() stores and also shows if the run's choice is the one on display,
 * and then single results, status and progress. A run ends in finishRun(), reached from the scan's
 * finished signal or from stop().
 */
#include "wsinfo/CDatabaseTest.h"

#include "app/ToolArguments.h"

#include "app/AppContext.h"
#include "app/PageView.h"
#include "app/SheetView.h"

#include <QJsonArray>

namespace {
// The status line tells the last number of a slice that is a multiple of `step`.
constexpr int kPortStatusStep = 25;
constexpr int kProtocolStatusStep = 10;
} // namespace

CDatabaseTest::CDatabaseTest(AppContext& app, QObject* parent)
    : ToolPage(app, TabCatalog::DatabaseTests, parent)
{
    connect(&scan_, &DatabaseScan::sliceDone, this, &CDatabaseTest::onSlice);
    connect(&scan_, &DatabaseScan::finished, this, &CDatabaseTest::finishRun);
}

QString CDatabaseTest::introText(Choice choice)
{
    return QString::fromLatin1(choice == Services ? Text::kServicesIntro : Text::kProtocolsIntro);
}

// A non-empty protocol marks a service entry. Port 80 gives "80\thttp\ttcp"; protocol 6 with the
// alias TCP gives "6\ttcp\tTCP ", with a space after each alias.
QString CDatabaseTest::entryLine(const DatabaseScan::Entry& entry)
{
    QString line = QString::number(entry.number) + u'\t';
    if (!entry.protocol.isEmpty()) {
        // A name of 64 characters is still shown; from 65 on the error text takes its place.
        line += entry.name.size() > kMaxServiceName ? QString::fromLatin1(Text::kLongName) : entry.name;
        return line + u'\t' + entry.protocol + QStringLiteral("\r\n");
    }
    line += entry.name.left(kMaxProtocolName) + u'\t';
    for (const QString& alias : entry.aliases)
        line += alias + u' ';
    return line + QStringLiteral("\r\n");
}

void CDatabaseTest::onCreate()
{
    ToolPage::onCreate();
    choice_ = Services;
    results().setText(introText(Services));
    setStatusText(QString::fromLatin1(Text::kInitialStatus));
}

void CDatabaseTest::onActivate()
{
    ToolPage::onActivate();
    if (app().sheet)
        app().sheet->setButtonEnabled(SheetView::AutoPaste, false);
}

void CDatabaseTest::onSheetCommand(SheetCommand command)
{
    // Handled here only to give the save dialog its own caption; while a run goes on, or without a
    // view, the base class decides.
    if (command == SheetCommand::SaveToFile && !isBusy() && view()) {
        results().saveToFile(*view(), QString::fromLatin1(Text::kSaveCaption));
        return;
    }
    ToolPage::onSheetCommand(command);
}

// May be called during a run: runChoice_ stays as it is, so the run goes on filling its own
// output.
void CDatabaseTest::setChoice(Choice choice)
{
    choice_ = choice;
    const Output& shown = outputs_[choice];
    results().setText(shown.ran ? shown.text : introText(choice));
}

void CDatabaseTest::analyze()
{
    if (isBusy())
        return;
    results().setText(QString());
    setBusy(true);
    // Both are set before the first output() call, which uses runChoice_ to pick the store and to
    // decide whether the pane shows the text.
    runChoice_ = choice_;
    outputs_[runChoice_] = Output{true, QString()};
    entriesListed_ = 0;
    if (runChoice_ == Services) {
        output(QString::fromLatin1(Text::kServicesHeader));
        scan_.start(DatabaseScan::Database::Services, kFirstPort, kLastPort);
    } else {
        output(QString::fromLatin1(Text::kProtocolsHeader));
        scan_.start(DatabaseScan::Database::Protocols, 0, kLastProtocol);
    }
}

void CDatabaseTest::stop()
{
    // Keeps a stop without a run, such as a reset while idle, from announcing an end.
    if (!isBusy())
        return;
    scan_.stop();
    finishRun();
}

bool CDatabaseTest::startCommandLine(const ToolArguments& args, QString*)
{
    // The run replaces the pane's text at once: no intro text to show first.
    choice_ = args.has("protocols") ? Protocols : Services;
    analyze();
    return true;
}

void CDatabaseTest::output(const QString& text)
{
    outputs_[runChoice_].text += text;
    if (choice_ == runChoice_)
        results().append(text);
}

void CDatabaseTest::onSlice(const QList<DatabaseScan::Entry>& entries, int sliceFirst, int sliceLast)
{
    QString lines;
    for (const DatabaseScan::Entry& entry : entries)
        lines += entryLine(entry);
    if (!lines.isEmpty())
        output(lines);
    for (const DatabaseScan::Entry& entry : entries)
        reportEntry(entry);
    const bool services = runChoice_ == Services;
    const int step = services ? kPortStatusStep : kProtocolStatusStep;
    // Rounds down to a multiple of the step. For ports, a slice 101 to 130 shows 125; a slice 126
    // to 140 also gives 125, which lies before it, so the status stays unchanged.
    const int shown = sliceLast - sliceLast % step;
    if (shown >= sliceFirst)
        setStatusText(QString::fromLatin1(services ? Text::kPortStatus : Text::kProtocolStatus).arg(shown));
    const int first = services ? kFirstPort : 0;
    const int last = services ? kLastPort : kLastProtocol;
    // Counts numbers tried, not entries found: protocols up to 9 are 10 of 256, as they start at
    // 0.
    showProgress({services ? WorkProgress::Unit::Ports : WorkProgress::Unit::Protocols, sliceLast - first + 1,
                  last - first + 1, std::nullopt});
}

void CDatabaseTest::reportEntry(const DatabaseScan::Entry& entry)
{
    ++entriesListed_;
    const bool service = !entry.protocol.isEmpty();
    // The name is reported in full, also where the line shows the error text or a cut name.
    QJsonObject fields{{QStringLiteral("name"), entry.name},
                       {service ? QStringLiteral("port") : QStringLiteral("number"), entry.number},
                       {QStringLiteral("aliases"), QJsonArray::fromStringList(entry.aliases)}};
    if (service)
        fields.insert(QStringLiteral("protocol"), entry.protocol);
    reportResult(service ? QStringLiteral("service") : QStringLiteral("protocol"), fields);
}

QJsonObject CDatabaseTest::resultSummary() const
{
    return {{QStringLiteral("database"),
             runChoice_ == Services ? QStringLiteral("services") : QStringLiteral("protocols")},
            {QStringLiteral("entries"), entriesListed_}};
}

void CDatabaseTest::finishRun()
{
    setStatusText(QString::fromLatin1(Text::kReady));
    setBusy(false);
    // Sent after the busy state is cleared, so a receiver can start the next run at once. A
    // stopped run reports true as well.
    emit commandFinished(true);
}
