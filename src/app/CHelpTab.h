#pragma once

#include "app/ToolPage.h"

// The Help tab: the brief help by tool in a read-only pane, which Print and
// Find work on, and the acknowledgements.
class CHelpTab : public ToolPage {
    Q_OBJECT
public:
    static constexpr int kHelpTextId = 1001;
    static constexpr int kAcknowledgementsId = 1070;

    explicit CHelpTab(AppContext& app, QObject* parent = nullptr);

    void onCreate() override;
    // Only Print and Find have something to do here.
    void onActivate() override;
    void onSheetCommand(SheetCommand command) override;
    // No arguments: prints the help text.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // How many entries the help has.
    QJsonObject resultSummary() const override;
};
