#include "icmp/EchoToolPage.h"

#include "app/ToolArguments.h"

#include "app/PageView.h"

void EchoToolPage::setSummaryText(const QString& text)
{
    // Stored even without a view, since appendToBoth() builds on this copy.
    summaryText_ = text;
    if (view())
        view()->setControlText(kSummaryId, summaryText_);
}

void EchoToolPage::appendToBoth(const QString& line)
{
    if (line.isEmpty())
        return;
    results().append(line);
    // Adds no separator, so `line` brings its own line break.
    setSummaryText(summaryText_ + line);
}

void EchoToolPage::showError(int errorCode, const QString& errorText)
{
    setSummaryText(errorText);
    results().setErrorText(errorText);
    reportError(errorCode, errorText);
}

void EchoToolPage::takeOptionalHost(const ToolArguments& args)
{
    if (!args.positionals().isEmpty())
        setHostText(args.positionals().first());
}
