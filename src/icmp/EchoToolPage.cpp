#include "icmp/EchoToolPage.h"

#include "app/PageView.h"

void EchoToolPage::setSummaryText(const QString& text)
{
    summaryText_ = text;
    if (view())
        view()->setControlText(kSummaryId, summaryText_);
}

void EchoToolPage::appendToBoth(const QString& line)
{
    if (line.isEmpty())
        return;
    results().append(line);
    setSummaryText(summaryText_ + line);
}

void EchoToolPage::showError(int errorCode, const QString& errorText)
{
    setSummaryText(errorText);
    results().setErrorText(errorText);
    reportError(errorCode, errorText);
}

bool EchoToolPage::startWithOptionalHost(const QStringList& args, QString* error, const char* tool,
                                         const std::function<void()>& command)
{
    if (args.size() > 1) {
        if (error)
            *error = QStringLiteral("usage: lanterna %1 [HOST]").arg(QLatin1String(tool));
        return false;
    }
    if (!args.isEmpty())
        setHostText(args.first());
    command();
    return true;
}
