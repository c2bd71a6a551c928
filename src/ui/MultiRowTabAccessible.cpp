/*
 * Describes one tab to assistive tools by asking the bar afresh on each call, so caption, place
 * and selection follow the bar without being copied. The bar is held by a QPointer, which turns
 * null when the bar is destroyed; isValid() tests that and the index before the tab is read or
 * pressed.
 */
#include "ui/MultiRowTabAccessible.h"

#include "ui/MultiRowTabBar.h"

#include <QWidget>

MultiRowTabAccessible::MultiRowTabAccessible(MultiRowTabBar* bar, int index) : bar_(bar), index_(index)
{
}

void* MultiRowTabAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

bool MultiRowTabAccessible::isValid() const
{
    return bar_ && index_ < bar_->count();
}

QWindow* MultiRowTabAccessible::window() const
{
    return bar_ ? bar_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* MultiRowTabAccessible::parent() const
{
    return bar_ ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
}

QString MultiRowTabAccessible::text(QAccessible::Text t) const
{
    if (!isValid() || t != QAccessible::Name)
        return {};
    return bar_->tabText(index_);
}

QRect MultiRowTabAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect local = bar_->tabRect(index_);
    // The bar works in its own coordinates, while assistive tools expect screen coordinates.
    return QRect(bar_->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State MultiRowTabAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const bool current = bar_->currentIndex() == index_;
    state.selectable = true;
    state.selected = current;
    state.focusable = true;
    // Keyboard focus belongs to the bar as a whole, so its current tab reports it.
    state.focused = current && bar_->hasFocus();
    state.invisible = !bar_->isVisible();
    return state;
}

QStringList MultiRowTabAccessible::actionNames() const
{
    return {pressAction()};
}

void MultiRowTabAccessible::doAction(const QString& actionName)
{
    // Takes the same path as a mouse click, so currentChanged is sent, and pressing the current
    // tab does nothing.
    if (isValid() && actionName == pressAction())
        bar_->setCurrentIndex(index_);
}
