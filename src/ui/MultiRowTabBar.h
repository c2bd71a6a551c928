#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QStyleOptionTab;

// A tab bar that wraps its captions into as many rows as the width needs, so
// every caption stays in sight without scroll arrows. The rows are evened out
// and stretched to the full width; the current tab's row is the bottom one,
// next to the page, and the other rows keep their order above it.
// Left and Right step through the tabs while the bar has the focus.
class MultiRowTabBar : public QWidget {
    Q_OBJECT
public:
    explicit MultiRowTabBar(QWidget* parent = nullptr);

    int addTab(const QString& caption);
    int count() const { return static_cast<int>(captions_.size()); }
    QString tabText(int index) const { return captions_.value(index); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);

    // Where tab `index` is drawn, in bar coordinates; empty for no such tab.
    QRect tabRect(int index) const;
    int rowCount() const { return static_cast<int>(rowStarts(tabWidths(), width()).size()); }

    // The first tab of each row when tabs of `widths` fill rows no wider than
    // `width`, in order, in as few rows as the widths allow, with the rows made
    // as even as that number of rows allows. A tab wider than `width` gets a row
    // of its own. Empty for no tabs.
    static QList<int> rowStarts(const QList<int>& widths, int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStyleOptionTab tabOption(int index) const;
    QList<int> tabWidths() const;
    int tabHeight() const;
    void layoutTabs();

    QStringList captions_;
    QList<QRect> rects_;
    int current_ = -1;
};
