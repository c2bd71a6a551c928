/*
 * Measures the captions with the style, wraps them into rows and draws them as tabs. layoutTabs()
 * turns the widths into rects_, which painting and mouse hits both read, so it runs again whenever
 * a tab is added, the current tab changes, or the size, font or style changes. Mouse, keys and
 * assistive tools select through setCurrentIndex(), which lays out first and then announces the
 * change. The size hints use the same row filling, so the height asked for matches the rows drawn
 * at that width.
 */
#include "ui/MultiRowTabBar.h"

#include "ui/MultiRowTabBarAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <algorithm>
#include <numeric>

namespace {

// A bar this many rows high is what the bar asks for when it is laid out.
constexpr int kPreferredRows = 3;

// Fills rows greedily and returns the index that starts each one. Widths 60, 50, 40 in a width of
// 100 give starts 0 and 1: 60 + 50 is too wide, 50 + 40 fits. A tab wider than the row still gets
// a row, since the test only decides where to break.
QList<int> fillRows(const QList<int>& widths, int width)
{
    QList<int> starts;
    int used = 0;
    for (int i = 0; i < widths.size(); ++i) {
        if (starts.isEmpty() || used + widths[i] > width) {
            starts.append(i);
            used = 0;
        }
        used += widths[i];
    }
    return starts;
}

} // namespace

MultiRowTabBar::MultiRowTabBar(QWidget* parent) : QWidget(parent)
{
    MultiRowTabBarAccessible::install();
    // The Tab key reaches the bar, but a click on a tab does not take the focus from where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int MultiRowTabBar::addTab(const QString& caption)
{
    captions_.append(caption);
    // The first tab becomes current without currentChanged being sent.
    if (current_ < 0)
        current_ = 0;
    layoutTabs();
    updateGeometry();
    return count() - 1;
}

void MultiRowTabBar::setCurrentIndex(int index)
{
    // Selecting the current tab again sends no signal, so the arrow keys can stop at either end by
    // asking for the same index.
    if (index < 0 || index >= count() || index == current_)
        return;
    const int left = current_;
    current_ = index;
    // Done before the signal, so listeners already see the new row order.
    layoutTabs();
    if (QAccessible::isActive()) {
        // A screen reader hears which tab is selected now and which is not.
        for (const int tab : {left, index}) {
            if (tab < 0)
                continue;
            QAccessible::State changed;
            // This marks which state bit changed, not its new value, so it is set for the tab that
            // lost the selection as well.
            changed.selected = true;
            QAccessibleStateChangeEvent event(this, changed);
            event.setChild(tab);
            QAccessible::updateAccessibility(&event);
        }
    }
    emit currentChanged(index);
}

QRect MultiRowTabBar::tabRect(int index) const
{
    return rects_.value(index);
}

QList<int> MultiRowTabBar::rowStarts(const QList<int>& widths, int width)
{
    // The row count at full width is the limit. Four tabs of 50 in a width of 150 fill greedily as
    // three and one; the search narrows the width to 100, which still takes two rows but splits
    // them two and two.
    const QList<int> widest = fillRows(widths, width);
    // The narrowest width that still needs no more rows gives the most even rows.
    int low = 1;
    // Keeps the search range valid while the bar has no width yet.
    int high = std::max(1, width);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (fillRows(widths, middle).size() <= widest.size())
            high = middle;
        else
            low = middle + 1;
    }
    return fillRows(widths, high);
}

int MultiRowTabBar::heightForWidth(int width) const
{
    return static_cast<int>(rowStarts(tabWidths(), width).size()) * tabHeight();
}

QSize MultiRowTabBar::sizeHint() const
{
    const QList<int> widths = tabWidths();
    if (widths.isEmpty())
        return {0, 0};
    // Rows filled past a third of the whole each leave less than a third behind.
    const int widest = *std::max_element(widths.begin(), widths.end());
    // With a total of 900 and a widest tab of 120 the width is 420. A row breaks only when the
    // next tab does not fit, so it already holds more than 300; two such rows leave less than 300
    // for the third.
    const int width = std::accumulate(widths.begin(), widths.end(), 0) / kPreferredRows + widest;
    return {width, heightForWidth(width)};
}

QSize MultiRowTabBar::minimumSizeHint() const
{
    const QList<int> widths = tabWidths();
    if (widths.isEmpty())
        return {0, 0};
    return {*std::max_element(widths.begin(), widths.end()), tabHeight()};
}

QStyleOptionTab MultiRowTabBar::tabOption(int index) const
{
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.text = captions_.value(index);
    option.rect = rects_.value(index);
    // Each row is drawn as a tab bar of its own, with its own ends.
    const bool startsRow = option.rect.x() == 0;
    // rects_ is in tab order, so the next tab lying at x 0 means a new row. While addTab()
    // measures, rects_ is still shorter than captions_, hence the size test here and value()
    // above.
    const bool endsRow = index + 1 >= rects_.size() || rects_[index + 1].x() == 0;
    option.position = startsRow && endsRow ? QStyleOptionTab::OnlyOneTab
                      : startsRow          ? QStyleOptionTab::Beginning
                      : endsRow            ? QStyleOptionTab::End
                                           : QStyleOptionTab::Middle;
    // initFrom() copies the bar's focus to every tab; only the current one may show it.
    option.state &= ~QStyle::State_HasFocus;
    if (index == current_) {
        option.state |= QStyle::State_Selected;
        if (hasFocus())
            option.state |= QStyle::State_HasFocus;
    }
    return option;
}

QList<int> MultiRowTabBar::tabWidths() const
{
    const int space = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this);
    QList<int> widths;
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option = tabOption(i);
        const QSize content(fontMetrics().size(Qt::TextShowMnemonic, captions_[i]).width() + space,
                            tabHeight());
        widths.append(style()->sizeFromContents(QStyle::CT_TabBarTab, &option, content, this).width());
    }
    return widths;
}

int MultiRowTabBar::tabHeight() const
{
    return fontMetrics().height() + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, this);
}

void MultiRowTabBar::layoutTabs()
{
    const QList<int> widths = tabWidths();
    const QList<int> starts = rowStarts(widths, width());
    const int height = tabHeight();
    const int rows = static_cast<int>(starts.size());
    // The current tab's row sits at the bottom, against its page; the rows above
    // keep their order.
    int currentRow = rows - 1;
    // Finds the last row that starts at or before the current tab: with starts 0, 4, 8 and tab 5
    // current, that is row 1.
    while (currentRow > 0 && starts[currentRow] > current_)
        --currentRow;
    rects_.clear();
    for (int row = 0; row < rows; ++row) {
        const int first = starts[row];
        const int end = row + 1 < rows ? starts[row + 1] : count();
        // Rows below the current one in tab order move up by one to fill its place. With row 1 of
        // three current, rows 0, 2, 1 are drawn from top to bottom.
        const int y = (row == currentRow ? rows - 1 : row < currentRow ? row : row - 1) * height;
        const int used = std::accumulate(widths.begin() + first, widths.begin() + end, 0);
        // A single row keeps its natural widths, as an ordinary tab bar does.
        const int extra = rows > 1 ? std::max(0, width() - used) : 0;
        const int tabs = end - first;
        int x = 0;
        for (int i = first; i < end; ++i) {
            // The remainder goes to the first tabs one pixel each, so the row ends exactly at the
            // edge: 8 spare pixels over three tabs become 3, 3 and 2.
            const int share = extra / tabs + (i - first < extra % tabs ? 1 : 0);
            rects_.append(QRect(x, y, widths[i] + share, height));
            x += widths[i] + share;
        }
    }
    update();
}

void MultiRowTabBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both change the measured widths and the row height, so the parent layout must ask for the
    // size again too.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        layoutTabs();
        updateGeometry();
    }
}

void MultiRowTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The selected tab last, so the tabs beside it do not cover its raised edges.
    for (int i = 0; i < count(); ++i) {
        if (i != current_) {
            const QStyleOptionTab option = tabOption(i);
            style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
        }
    }
    if (current_ >= 0) {
        const QStyleOptionTab option = tabOption(current_);
        style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
    }
}

void MultiRowTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    for (int i = 0; i < count(); ++i) {
        if (rects_[i].contains(point)) {
            setCurrentIndex(i);
            // Stop here: selecting a tab may have rebuilt rects_ with the rows in another order,
            // and the same point could now hit a second tab.
            return;
        }
    }
}

void MultiRowTabBar::keyPressEvent(QKeyEvent* event)
{
    // Arrows with a modifier, and other keys, go on to QWidget and so can reach the window.
    if (event->modifiers() == Qt::NoModifier && count() > 0) {
        if (event->key() == Qt::Key_Left) {
            setCurrentIndex(std::max(0, current_ - 1));
            return;
        }
        if (event->key() == Qt::Key_Right) {
            setCurrentIndex(std::min(count() - 1, current_ + 1));
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void MultiRowTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can change the number of rows and the stretch of each tab.
    layoutTabs();
}
