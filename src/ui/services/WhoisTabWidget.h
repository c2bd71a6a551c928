#pragma once

#include "services/WhoisPageView.h"
#include "ui/HostComboBox.h"
#include "ui/PageWidget.h"
#include "ui/services/CWhoisResponseDialog.h"
#include "ui/services/CWhoisSetupDialog.h"

#include <QPointer>

class ActivityIndicator;
class CWhois;
class RichResultsPaneWidget;

// The widget of the Whois tab: query entry, Query, Stop, Setup... and Enum
// Hosts, status line, proxy label, activity indicator, help link and the
// wrapped rich-text results pane. It shows what the page sets, hands the
// buttons to the page and opens the page's two dialogs.
class WhoisTabWidget : public PageWidget, public WhoisPageView {
    Q_OBJECT
public:
    explicit WhoisTabWidget(CWhois& page, QWidget* parent = nullptr);

    HostComboBox* queryEntry() const { return queryEntry_; }
    RichResultsPaneWidget* resultsPane() const { return resultsPane_; }
    CWhoisSetupDialog* setupDialog() const { return setupDialog_; }
    CWhoisResponseDialog* responseDialog() const { return responseDialog_; }

    void runSetupDialog(const WhoisSetup& values, const QStringList& serverChoices,
                        const QStringList& proxyChoices,
                        std::function<std::optional<Refusal>(WhoisSetup&)> check,
                        std::function<void(std::optional<WhoisSetup>)> done) override;
    void runResponseDialog(std::function<QString(const QString&)> refusal,
                           std::function<void(std::optional<QString>)> done) override;

private:
    HostComboBox* queryEntry_;
    ActivityIndicator* activity_;
    RichResultsPaneWidget* resultsPane_;
    QPointer<CWhoisSetupDialog> setupDialog_;
    QPointer<CWhoisResponseDialog> responseDialog_;
};
