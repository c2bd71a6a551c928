/*
 * Shows the help pane above a list of acknowledgements and keeps the pane's tab stops in step with
 * its font. The constructor sets the stops once, and an event filter on the pane sets them again
 * when the font changes. The page receives the pane last, with its wrapping and indents already in
 * place.
 */
#include "ui/info/HelpTabWidget.h"

#include "app/BriefHelp.h"
#include "app/CHelpTab.h"
#include "ui/ResultsPaneWidget.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace {
// Two indents for the explanations and their examples, in average characters of the
// pane's font; further tabs keep the same rhythm.
constexpr int kTabStopCharacters[] = {5, 10};
} // namespace

HelpTabWidget::HelpTabWidget(CHelpTab& page, QWidget* parent) : PageWidget(parent)
{
    pane_ = new ResultsPaneWidget(this);
    pane_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    acknowledgements_ = new QListWidget(this);
    acknowledgements_->addItems(BriefHelp::acknowledgements());
    // Caps the list at seven times its first row's height, so the entries must be added before
    // this; without a row sizeHintForRow() gives -1.
    acknowledgements_->setMaximumHeight(acknowledgements_->sizeHintForRow(0) * 7);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pane_, 1);
    layout->addWidget(new QLabel(tr("Acknowledgements"), this));
    layout->addWidget(acknowledgements_);

    pane_->installEventFilter(this);
    keepTabStops();
    registerControl(CHelpTab::kHelpTextId, pane_);
    registerControl(CHelpTab::kAcknowledgementsId, acknowledgements_);
    page.attachResultsView(pane_);
}

bool HelpTabWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The results font can change on every activation; the indents follow it.
    if (watched == pane_ && event->type() == QEvent::FontChange)
        keepTabStops();
    return PageWidget::eventFilter(watched, event);
}

// Stops are in pixels: an average character of 7 puts them at 35 and 70, then every 35.
void HelpTabWidget::keepTabStops()
{
    const qreal character = QFontMetricsF(pane_->font()).averageCharWidth();
    // Starting from the current option keeps its other settings.
    QTextOption option = pane_->document()->defaultTextOption();
    option.setTabArray({kTabStopCharacters[0] * character, kTabStopCharacters[1] * character});
    option.setTabStopDistance(kTabStopCharacters[0] * character);
    pane_->document()->setDefaultTextOption(option);
}
