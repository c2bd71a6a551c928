/*
 * Lays out the controls the ICMP tabs share: a grid with the host row, a row of boxes, a status
 * line and a stack of views. The add functions place a tab's own widgets relative to status_,
 * listButton_ and lastViewButton_, which the constructor has set by then. Views and their radio
 * buttons grow in step, and showView() picks by that order. The constructor hides neither built-in
 * view, so showView() has to run before one stands alone.
 */
#include "ui/icmp/EchoTabWidget.h"

#include "app/ToolPage.h"
#include "ui/CStaticLink.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

EchoTabWidget::EchoTabWidget(ToolPage& page, ResultTable& table, const ButtonTexts& texts, QWidget* parent)
    : PageWidget(parent)
{
    auto* prompt = new QLabel(tr("Enter Host Name or IP Address"), this);
    hostEntry_ = new HostComboBox(this);

    command_ = new QPushButton(texts.command, this);
    command_->setToolTip(texts.commandToolTip);
    stop_ = new QPushButton(tr("Stop"), this);
    stop_->setToolTip(texts.stopToolTip);
    setup_ = new QPushButton(tr("Setup..."), this);
    setup_->setToolTip(texts.setupToolTip);

    // A small looping indicator stands in for the activity animation.
    activity_ = new ActivityIndicator(this);
    activity_->setRunning(false);

    helpLink_ = CStaticLink::makeHelpLink(page.helpUrl(), this);

    resolve_ = new QCheckBox(tr("Resolve IP addresses to host names"), this);
    // Radio buttons with the same parent exclude each other by default, so those from addView()
    // join this choice.
    listButton_ = new QRadioButton(tr("List View"), this);
    classicButton_ = new QRadioButton(tr("Classic View"), this);

    status_ = new QLabel(this);
    listView_ = new ResultListView(table, this);
    summary_ = new QPlainTextEdit(this);
    summary_->setReadOnly(true);
    summary_->setMaximumHeight(90);
    listPanel_ = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPanel_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(listView_, 1);
    listLayout->addWidget(summary_);
    resultsPane_ = new ResultsPaneWidget(this);

    auto* grid = new QGridLayout;
    grid->addWidget(prompt, 0, 0, 1, 5);
    grid->addWidget(helpLink_, 0, 5, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(hostEntry_, 1, 0);
    grid->addWidget(command_, 1, 1);
    grid->addWidget(stop_, 1, 2);
    grid->addWidget(setup_, 1, 3);
    grid->addWidget(activity_, 1, 4);
    grid->setColumnStretch(0, 1);
    boxes_ = new QHBoxLayout;
    for (QWidget* box : std::initializer_list<QWidget*>{resolve_, listButton_, classicButton_})
        boxes_->addWidget(box);
    boxes_->addStretch(1);

    layout_ = new QVBoxLayout(this);
    layout_->addLayout(grid);
    layout_->addLayout(boxes_);
    layout_->addWidget(status_);
    layout_->addWidget(listPanel_, 1);
    layout_->addWidget(resultsPane_, 1);
    // The order fixes the indexes for showView(): 0 is the list panel, 1 the results pane, and the
    // first added view gets 2.
    views_ = {listPanel_, resultsPane_};
    lastViewButton_ = classicButton_;
}

void EchoTabWidget::addBelowStatus(QWidget* widget)
{
    // Each call inserts directly under the status line, so a later widget stands above an earlier
    // one.
    layout_->insertWidget(layout_->indexOf(status_) + 1, widget);
}

QCheckBox* EchoTabWidget::addCheckBox(const QString& text)
{
    auto* box = new QCheckBox(text, this);
    // Inserting before the List View button keeps several added boxes in the order of their calls.
    boxes_->insertWidget(boxes_->indexOf(listButton_), box);
    return box;
}

QRadioButton* EchoTabWidget::addView(const QString& caption, QWidget* view)
{
    auto* button = new QRadioButton(caption, this);
    boxes_->insertWidget(boxes_->indexOf(lastViewButton_) + 1, button);
    // The next added button goes after this one, which keeps the buttons in the order of views_.
    lastViewButton_ = button;
    view->setParent(this);
    // An explicit hide keeps Qt from showing the view together with its parent.
    view->hide();
    layout_->addWidget(view, 1);
    views_.append(view);
    return button;
}

void EchoTabWidget::setChecked(int controlId, bool checked)
{
    showChecked(controlId, checked);
}

void EchoTabWidget::showView(int index)
{
    // An index outside the list hides all the views.
    for (qsizetype i = 0; i < views_.size(); ++i)
        views_[i]->setVisible(i == index);
}

void EchoTabWidget::setListFont(const QFont& font)
{
    listView_->setFont(font);
}
