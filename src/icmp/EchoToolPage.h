#pragma once

#include "app/ResultFields.h"
#include "app/ToolPage.h"

// What the Ping and Trace Route tabs share around their echo exchanges: the
// status line and the summary pane that the list view shows under its rows,
// which gets every line the results get.
class EchoToolPage : public ToolPage {
    Q_OBJECT
public:
    static constexpr int kStatusId = 1004;
    static constexpr int kSummaryId = 1175;

    using ToolPage::ToolPage;

    const QString& summaryText() const { return summaryText_; }

protected:
    void setStatusText(const QString& text) { showStatusLine(kStatusId, text); }
    void setSummaryText(const QString& text);
    // Adds `line` to the results and to the summary pane.
    void appendToBoth(const QString& line);
    // Shows `errorText` alone in both, and reports it as an "error" record
    // with `errorCode`: the sockets error, or 0 for the tab's own refusal.
    void showError(int errorCode, const QString& errorText);
    // Reports an error that the results show among other lines.
    void reportError(int errorCode, const QString& errorText) const
    {
        reportResult(QStringLiteral("error"), ResultFields::error(errorCode, errorText));
    }
    // The command line's "lanterna TOOL [HOST]": takes the host, when given.
    void takeOptionalHost(const ToolArguments& args);

private:
    QString summaryText_;
};
