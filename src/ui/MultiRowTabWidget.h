#pragma once

#include <QWidget>

class MultiRowTabBar;
class QStackedWidget;

// Pages under a multi-row tab bar: the bar shows every caption, the page of the
// current tab is shown below it.
class MultiRowTabWidget : public QWidget {
    Q_OBJECT
public:
    explicit MultiRowTabWidget(QWidget* parent = nullptr);

    // Takes `page` over; returns its index.
    int addTab(QWidget* page, const QString& caption);
    int count() const;
    QString tabText(int index) const;
    QWidget* widget(int index) const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    MultiRowTabBar* tabBar() const { return bar_; }

signals:
    void currentChanged(int index);

private:
    MultiRowTabBar* bar_;
    QStackedWidget* pages_;
};
