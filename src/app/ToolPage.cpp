/*
 * Carries what the tool tabs share: the host entry and its history, the results commands and the
 * status line. The code works from hostText_; setHostText() pushes it to the control and
 * takeHostEntry() pulls the typed text back, so the two can differ in between. A host control id
 * of 0 stands for a tab without a host field.
 */
#include "app/ToolPage.h"

#include "app/AppContext.h"
#include "app/EntryCheck.h"
#include "app/FontDescription.h"
#include "app/HelpSite.h"
#include "app/PageView.h"
#include "app/ResultFields.h"
#include "app/ResultsPaneView.h"
#include "app/SheetView.h"

#include <QDateTime>

ToolPage::ToolPage(AppContext& app, int tabIndex, int hostControlId, const QString& historyFileName,
                   QObject* parent)
    : PageBase(app, tabIndex, parent), hostControlId_(hostControlId),
      hostHistory_(app.dataFilePath(historyFileName), &app.writeReporter), results_(app)
{
}

ToolPage::ToolPage(AppContext& app, int tabIndex, QObject* parent)
    : PageBase(app, tabIndex, parent), hostControlId_(0), hostHistory_(QString()), results_(app)
{
}

void ToolPage::setHostText(const QString& text)
{
    hostText_ = text;
    if (view())
        view()->setControlText(hostControlId_, hostText_);
}

QUrl ToolPage::helpUrl() const
{
    const QString page = QString::fromLatin1(tab().helpPage);
    return page.isEmpty() ? QUrl() : HelpSite::pageUrl(app().settings(), page);
}

void ToolPage::onCreate()
{
    // Done before the host field test, so that tabs without one get their font too.
    applyResultsFont();
    if (!hasHostField())
        return;
    hostHistory_.load(view(), caption());
    emit hostHistoryChanged(hostHistory_.entries());
}

void ToolPage::onActivate()
{
    // The font setting may have changed since onCreate(), so it is read again at each activation.
    applyResultsFont();
    if (hasHostField() && !app().autoPasteHost.isEmpty() && takesAutoPaste(app().autoPasteHost))
        setHostText(app().autoPasteHost);
    if (app().sheet) {
        app().sheet->setResultsButtonsEnabled(true);
        app().sheet->setOkVisible(false);
    }
}

void ToolPage::onSheetCommand(SheetCommand command)
{
    // The view test also guards the dereference below.
    if (busy_ || !view())
        return;
    PageView& page = *view();
    switch (command) {
    case SheetCommand::Copy:
        results_.copy(page);
        break;
    case SheetCommand::Find:
        results_.find(page);
        break;
    case SheetCommand::FindNext:
        results_.findNext(page);
        break;
    case SheetCommand::SaveToFile:
        results_.saveToFile(page, caption());
        break;
    case SheetCommand::Print:
        results_.print(FontDescription::readOrRepair(app().settings()).toQFont(),
                       &QDateTime::currentDateTime);
        break;
    case SheetCommand::AutoPaste:
        if (!hasHostField())
            break;
        // The user may have typed since hostText_ was last set, so the control is read first.
        takeHostEntry();
        results_.autoPaste(hostText_);
        break;
    }
}

bool ToolPage::refuseHostEntry(const QString& text)
{
    const QString refusal = EntryCheck::refusal(text, kMaxHostLength);
    if (refusal.isEmpty() || !view())
        return false;
    // The error code is 0 because no system call failed; the refusal's text carries the reason.
    QJsonObject record = ResultFields::error(0, refusal);
    record.insert(QStringLiteral("host"), text);
    reportResult(QStringLiteral("error"), record);
    view()->messageBox(refusal, caption(), PageView::Icon::Exclamation);
    view()->setFocus(hostControlId_);
    return true;
}

void ToolPage::takeHostEntry()
{
    if (view())
        hostText_ = view()->controlText(hostControlId_);
}

void ToolPage::recordEntry(const QString& text)
{
    if (hostHistory_.add(text, app().historyEnabled))
        emit hostHistoryChanged(hostHistory_.entries());
}

void ToolPage::applyResultsFont()
{
    if (!results_.view())
        return;
    const FontDescription font = FontDescription::readOrRepair(app().settings());
    results_.view()->setPaneFont(hasRichTextPane() ? font.toRichTextFont() : font.toQFont());
}

void ToolPage::showNotice(const QString& text)
{
    // The id stays 0 until showStatusLine() first runs; a notice that comes earlier has no line to
    // go to and is dropped here.
    if (statusControlId_ != 0)
        showStatusLine(statusControlId_, text);
}

void ToolPage::showStatusLine(int controlId, const QString& text)
{
    statusControlId_ = controlId;
    // Compared before statusText_ is overwritten. The control is written even when the text is the
    // same, since `controlId` may name another line this time; only the signal depends on a
    // change.
    const bool changed = text != statusText_;
    statusText_ = text;
    if (view())
        view()->setControlText(controlId, text);
    if (changed)
        emit statusTextChanged(text);
}
