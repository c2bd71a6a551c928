/*
 * Keeps a tab bar and a stack of pages in step. The bar holds the current index: setCurrentIndex()
 * and user input both go to it, and its signal then switches the page.
 */
#include "ui/MultiRowTabWidget.h"

#include "ui/MultiRowTabBar.h"

#include <QStackedWidget>
#include <QVBoxLayout>

MultiRowTabWidget::MultiRowTabWidget(QWidget* parent)
    : QWidget(parent), bar_(new MultiRowTabBar(this)), pages_(new QStackedWidget(this))
{
    pages_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(pages_, 1);
    connect(bar_, &MultiRowTabBar::currentChanged, this, [this](int index) {
        // The page is switched first, so receivers of currentChanged find it already showing.
        pages_->setCurrentIndex(index);
        emit currentChanged(index);
    });
}

int MultiRowTabWidget::addTab(QWidget* page, const QString& caption)
{
    // Both lists are only appended to, together, so a page and its caption share one index.
    pages_->addWidget(page);
    return bar_->addTab(caption);
}

int MultiRowTabWidget::count() const
{
    return bar_->count();
}

QString MultiRowTabWidget::tabText(int index) const
{
    return bar_->tabText(index);
}

QWidget* MultiRowTabWidget::widget(int index) const
{
    return pages_->widget(index);
}

int MultiRowTabWidget::currentIndex() const
{
    return bar_->currentIndex();
}

void MultiRowTabWidget::setCurrentIndex(int index)
{
    bar_->setCurrentIndex(index);
}
