#include "ui/MultiRowTabBarAccessible.h"

#include "ui/MultiRowTabAccessible.h"
#include "ui/MultiRowTabBar.h"

namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("MultiRowTabBar") && object && object->isWidgetType())
        return new MultiRowTabBarAccessible(static_cast<MultiRowTabBar*>(object));
    return nullptr;
}

} // namespace

MultiRowTabBarAccessible::MultiRowTabBarAccessible(MultiRowTabBar* bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

MultiRowTabBarAccessible::~MultiRowTabBarAccessible()
{
    for (QAccessible::Id id : std::as_const(tabs_))
        QAccessible::deleteAccessibleInterface(id);
}

void MultiRowTabBarAccessible::install()
{
    QAccessible::installFactory(&makeInterface);
}

MultiRowTabBar* MultiRowTabBarAccessible::bar() const
{
    return static_cast<MultiRowTabBar*>(object());
}

int MultiRowTabBarAccessible::childCount() const
{
    return bar()->count();
}

QAccessibleInterface* MultiRowTabBarAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    while (tabs_.size() <= index)
        tabs_.append(QAccessible::registerAccessibleInterface(
            new MultiRowTabAccessible(bar(), static_cast<int>(tabs_.size()))));
    return QAccessible::accessibleInterface(tabs_.at(index));
}

int MultiRowTabBarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface* MultiRowTabBarAccessible::childAt(int x, int y) const
{
    const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
        if (bar()->tabRect(i).contains(local))
            return child(i);
    }
    return nullptr;
}

QAccessibleInterface* MultiRowTabBarAccessible::focusChild() const
{
    return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
}

QString MultiRowTabBarAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const QString name = QAccessibleWidget::text(t);
        return name.isEmpty() ? QObject::tr("Tabs") : name;
    }
    return QAccessibleWidget::text(t);
}
