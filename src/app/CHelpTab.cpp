/*
 * Puts the whole brief help into the results when the tab is created, narrows the shared buttons
 * and commands to printing and finding, and on the command line reports the same help as one
 * record per entry and finishes at once.
 */
#include "app/CHelpTab.h"

#include "app/AppContext.h"
#include "app/BriefHelp.h"
#include "app/SheetView.h"

#include <QJsonArray>

CHelpTab::CHelpTab(AppContext& app, QObject* parent) : ToolPage(app, TabCatalog::Help, parent)
{
}

void CHelpTab::onCreate()
{
    ToolPage::onCreate();
    results().setText(BriefHelp::text());
}

void CHelpTab::onActivate()
{
    ToolPage::onActivate();
    if (SheetView* sheet = app().sheet) {
        // The results buttons go off together first; in the other order this call would undo the
        // two below.
        sheet->setResultsButtonsEnabled(false);
        sheet->setButtonEnabled(SheetView::Print, true);
        sheet->setButtonEnabled(SheetView::Find, true);
    }
}

void CHelpTab::onSheetCommand(SheetCommand command)
{
    // With no default case, the compiler can point out a command added to the enum but not handled
    // here.
    switch (command) {
    case SheetCommand::Print:
    case SheetCommand::Find:
    case SheetCommand::FindNext:
        ToolPage::onSheetCommand(command);
        break;
    case SheetCommand::Copy:
    case SheetCommand::SaveToFile:
    case SheetCommand::AutoPaste:
        break;
    }
}

bool CHelpTab::startCommandLine(const ToolArguments&, QString*)
{
    for (const BriefHelp::Entry& entry : BriefHelp::entries())
        reportResult(QStringLiteral("tool"),
                     {{QStringLiteral("title"), entry.title},
                      {QStringLiteral("lines"), QJsonArray::fromStringList(entry.lines)}});
    emit commandFinished(true);
    return true;
}

QJsonObject CHelpTab::resultSummary() const
{
    return {{QStringLiteral("tools"), int(BriefHelp::entries().size())}};
}
