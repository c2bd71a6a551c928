#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class MultiRowTabBar;

// One tab of a MultiRowTabBar to assistive tools: a page tab named by its
// caption, selected while it is the current tab, whose press action shows it.
class MultiRowTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MultiRowTabAccessible(MultiRowTabBar* bar, int index);

    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<MultiRowTabBar> bar_;
    int index_;
};
