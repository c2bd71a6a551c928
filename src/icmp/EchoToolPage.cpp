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

void EchoToolPage::showError(const QString& errorText)
{
    setSummaryText(errorText);
    results().setText(errorText);
}
