#pragma once

#include "services/WhoisSetup.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the Whois tab needs of its widget beyond the controls of PageView: its
// two dialogs. Each returns at once, while the dialog is open; `done` gets the
// answer later, and never once the view has gone.
class WhoisPageView {
public:
    // Why OK of the Setup dialog keeps it open: a stop box with `text`, then
    // the focus to `focusControlId`.
    struct Refusal {
        QString text;
        int focusControlId;
    };

    virtual ~WhoisPageView() = default;

    // Setup Whois Host Names over `values`, offering `serverChoices` and
    // `proxyChoices` in the drop-down lists. On OK `check` takes the entered
    // values (and may trim them); a refusal keeps the dialog open. `done` gets
    // the checked values, or nullopt on Cancel.
    virtual void runSetupDialog(const WhoisSetup& values, const QStringList& serverChoices,
                                const QStringList& proxyChoices,
                                std::function<std::optional<Refusal>(WhoisSetup&)> check,
                                std::function<void(std::optional<WhoisSetup>)> done) = 0;
    // Whois Interactive Response. On OK `refusal` tells why a response must not
    // be sent (empty: it may); `done` gets the response, or nullopt on Cancel.
    virtual void runResponseDialog(std::function<QString(const QString&)> refusal,
                                   std::function<void(std::optional<QString>)> done) = 0;
};
