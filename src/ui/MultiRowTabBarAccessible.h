#pragma once

#include <QAccessibleWidget>
#include <QList>

class MultiRowTabBar;

// What the tab bar shows to assistive tools: a page-tab list whose children
// are one page tab per caption (see MultiRowTabAccessible). The bar draws its
// tabs itself, so without this a screen reader finds one object and no tabs.
class MultiRowTabBarAccessible : public QAccessibleWidget {
public:
    explicit MultiRowTabBarAccessible(MultiRowTabBar* bar);
    ~MultiRowTabBarAccessible() override;

    // The factory QAccessible asks for a widget's interface; installing it
    // again changes nothing.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

private:
    MultiRowTabBar* bar() const;

    // Made on first request and kept, so that a tool sees the same object for a
    // tab each time; registered with QAccessible, which owns them until here.
    mutable QList<QAccessible::Id> tabs_;
};
