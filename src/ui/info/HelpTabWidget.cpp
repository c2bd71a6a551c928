#include "ui/info/HelpTabWidget.h"

#include "app/BriefHelp.h"
#include "app/CHelpTab.h"
#include "ui/ResultsPaneWidget.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
// The explanations are indented by one tab: a few characters, not a page width.
constexpr int kTabStopCharacters = 4;
} // namespace

HelpTabWidget::HelpTabWidget(CHelpTab& page, QWidget* parent) : PageWidget(parent)
{
    pane_ = new ResultsPaneWidget(this);
    pane_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    acknowledgements_ = new QListWidget(this);
    acknowledgements_->addItems(BriefHelp::acknowledgements());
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

void HelpTabWidget::keepTabStops()
{
    pane_->setTabStopDistance(pane_->fontMetrics().averageCharWidth() * kTabStopCharacters);
}
